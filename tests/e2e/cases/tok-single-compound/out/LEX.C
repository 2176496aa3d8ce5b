
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

#define tok_tk			1

typedef
  struct tok_struct {
	unsigned char fno;
	STRING string;
	INTEGER integer;
  } TOK;

void far cdecl lex_0(TOK *tok);
