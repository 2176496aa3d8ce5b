
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

typedef
  struct integer_ref {
	unsigned char fno;
	union {
		INTEGER integer;
		struct integer_ref *refvar;
	} u;
  } REFINT;

typedef INTEGER	COUNT;

#define pair_p			1

typedef
  struct pair_struct {
	unsigned char fno;
	REFINT *refint;
	COUNT count;
  } PAIR;

typedef
  struct symlist_struct {
	unsigned char fno;
	SYMBOL symbol;
	struct symlist_struct *next;
  } SYMLIST;

void far cdecl use_0(PAIR *pair,SYMLIST *symlist,REFINT *refint);
