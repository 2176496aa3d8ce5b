
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*
#define REF		long

#define h_handle		1

typedef
  struct h_struct {
	unsigned char fno;
	FILE file;
	REF ref;
  } H;

#define place_here		1
#define place_there		2

typedef
  struct place_struct {
	unsigned char fno;
  } PLACE;

#define place_in_memory		1
#define place_in_ems		2
#define place_in_file		3

typedef
  struct place_struct {
	unsigned char fno;
  } PLACE;

void far cdecl open_0(H *h,FILE *file,PLACE *place);
