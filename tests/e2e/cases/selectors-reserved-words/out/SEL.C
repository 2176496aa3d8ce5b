
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

typedef INTEGER	NEXT;

#define for_int			1
#define for_for			2
#define for_plain		3

typedef
  struct for_struct {
	unsigned char fno;
	union {
		INTEGER int_0;
		struct {
			CHAR char_0;
			CHAR char_1;
			NEXT next_0;
		} for_0;
	} u;
  } FOR;

#define rec_r			1

typedef
  struct rec_struct {
	unsigned char fno;
	INTEGER integer;
	INTEGER integer_0;
	INTEGER integer_1;
	NEXT next_0;
	CHAR char_0;
  } REC;

void far cdecl put_0(FOR *for_0,REC *rec,NEXT next,NEXT *next_0,CHAR char_0);
