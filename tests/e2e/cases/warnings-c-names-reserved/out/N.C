
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

#define unix_u			1

typedef
  struct unix_struct {
	unsigned char fno;
	INTEGER integer;
  } UNIX;

#define bool_b			1

typedef
  struct bool_struct {
	unsigned char fno;
	INTEGER integer;
  } BOOL;

#define expr_and		1
#define expr_not		2
#define expr_v			3

typedef
  struct expr_struct {
	unsigned char fno;
	union {
		struct {
			struct expr_struct *expr;
			struct expr_struct *expr_0;
		} and;
		struct expr_struct *not;
		INTEGER v;
	} u;
  } EXPR;

#define _lp_l			1

typedef
  struct _lp_struct {
	unsigned char fno;
	INTEGER integer;
  } _LP;

#define dbasedom_marker		1
#define dbasedom_hit		2

typedef
  struct dbasedom_struct {
	unsigned char fno;
	union {
		struct {
			
		} marker;
		INTEGER hit;
	} u;
  } DBASEDOM;


typedef
  struct tok_struct {
	unsigned char fno;
  } TOK;


#define MAXTOKS 0

struct {
	STRING strtok;
	int fno;
} tokens[MAXTOKS] = {
};


void far cdecl main(UNIX *unix,BOOL *bool);

void far cdecl va_start(EXPR *expr);

void far cdecl _Exit(_LP *_lp);

void far cdecl abs(INTEGER integer);

void far cdecl mark_0(DBASEDOM *dbasedom,TOK *tok);
