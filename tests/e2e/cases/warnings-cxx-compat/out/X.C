
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

#define expr_and		1
#define expr_or			2
#define expr_not		3
#define expr_v			4

typedef
  struct expr_struct {
	unsigned char fno;
	union {
		struct {
			struct expr_struct *expr;
			struct expr_struct *expr_0;
		} and;
		struct {
			struct expr_struct *expr;
			struct expr_struct *expr_0;
		} or;
		struct expr_struct *not;
		INTEGER v;
	} u;
  } EXPR;

#define class_gold		1
#define class_silver		2

typedef
  struct class_struct {
	unsigned char fno;
  } CLASS;

#define _1_one			1

typedef
  struct _1_struct {
	unsigned char fno;
	INTEGER integer;
  } _1;

#define tok_t			1
#define tok_id			2

typedef
  struct tok_struct {
	unsigned char fno;
	union {
		STRING id;
	} u;
  } TOK;


#define MAXTOKS 2

struct {
	STRING strtok;
	int fno;
} tokens[MAXTOKS] = {
	{"",tok_t},
	{"",tok_id}
};


void far cdecl eval_0(EXPR *expr,INTEGER *integer);

void far cdecl grade_0(CLASS *class);

void far cdecl hide_0(_1 *_1,INTEGER integer);

void far cdecl ops_0(AND and);

void far cdecl table_0(TOK *tok);

void far cdecl a();

void far cdecl a(INTEGER integer);

void far cdecl c();

void far cdecl c(CHAR char_0);
