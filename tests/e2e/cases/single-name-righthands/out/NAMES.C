
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

#define alias_other		1

typedef
  struct alias_struct {
	unsigned char fno;
  } ALIAS;

#define unit_u			1

typedef
  struct unit_struct {
	unsigned char fno;
  } UNIT;

#define ends_integer		1

typedef
  struct ends_struct {
	unsigned char fno;
  } ENDS;

void far cdecl h_0(ALIAS *alias,UNIT *unit,ENDS *ends);
