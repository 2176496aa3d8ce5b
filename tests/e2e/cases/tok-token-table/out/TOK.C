
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

#define tok_or_			1
#define tok_comma		2
#define tok_id			3
#define tok_period		4

typedef
  struct tok_struct {
	unsigned char fno;
	union {
		STRING id;
	} u;
  } TOK;


#define MAXTOKS 4

struct {
	STRING strtok;
	int fno;
} tokens[MAXTOKS] = {
	{"",tok_or_},
	{"",tok_comma},
	{"",tok_id},
	{"",tok_period}
};


void far cdecl next_token_0(TOK *tok);
