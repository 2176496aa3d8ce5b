
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

#define tok_eof			1

typedef
  struct tok_struct {
	unsigned char fno;
  } TOK;


#define MAXTOKS 1

struct {
	STRING strtok;
	int fno;
} tokens[MAXTOKS] = {
	{"",tok_eof}
};


#define tokens_a		1
#define tokens_b		2

typedef
  struct tokens_struct {
	unsigned char fno;
  } TOKENS;

void far cdecl lex_0(TOK **tok,TOKENS **tokens);
