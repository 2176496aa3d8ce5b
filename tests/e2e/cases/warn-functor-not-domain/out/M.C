
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

#define pending_qty		1

typedef
  struct pending_struct {
	unsigned char fno;
  } PENDING;

void far cdecl p_0(PENDING *pending);
