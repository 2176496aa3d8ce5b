
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

typedef INTEGER	POSITION;

typedef
  struct toklist_struct {
	unsigned char fno;
	struct postok_struct *postok;
	struct toklist_struct *next;
  } TOKLIST;

#define postok_t		1

typedef
  struct postok_struct {
	unsigned char fno;
	struct tok_struct *tok;
	INTEGER integer;
  } POSTOK;

#define tok_lpar		1
#define tok_rpar		2
#define tok_plus		3
#define tok_minus		4
#define tok_times		5
#define tok_number		6
#define tok_name		7
#define tok_eof			8

typedef
  struct tok_struct {
	unsigned char fno;
	union {
		INTEGER number;
		STRING name;
	} u;
  } TOK;


#define MAXTOKS 8

struct {
	STRING strtok;
	int fno;
} tokens[MAXTOKS] = {
	{"",tok_lpar},
	{"",tok_rpar},
	{"",tok_plus},
	{"",tok_minus},
	{"",tok_times},
	{"",tok_number},
	{"",tok_name},
	{"",tok_eof}
};


void far cdecl tokenize_0(STRING string,TOKLIST **toklist);

void far cdecl token_at_0(TOKLIST *toklist,POSITION position,TOK **tok);

void far cdecl NextToken(STRING string,POSITION position,TOK **tok,POSITION *position_0);
