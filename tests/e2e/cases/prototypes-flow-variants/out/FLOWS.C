
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

#define e_g			1

typedef
  struct e_struct {
	unsigned char fno;
	INTEGER integer;
  } E;

void far pascal trip_0(INTEGER integer,INTEGER integer_0,INTEGER integer_1);

void far pascal trip_1(INTEGER *integer,INTEGER integer_0,INTEGER *integer_1);

void far pascal trip_2(INTEGER integer,INTEGER *integer_0,INTEGER integer_1);

void far cdecl empty_0();

void far cdecl BootUp();
