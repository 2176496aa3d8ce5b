
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

#define d_aaaaa			1
#define d_bbbbbb		2
#define d_ccccccccccccc		3
#define d_dddddddddddddd	4
#define d_eeeeeeeeeeeeeeeeeeeee	5
#define d_ffffffffffffffffffffff	6
#define d_gggggggggggggggggggggggggggggggggggggg	7

typedef
  struct d_struct {
	unsigned char fno;
  } D;

void far cdecl p_0(D *d);
