
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

#define shape_circle		1
#define shape_square		2

typedef
  struct shape_struct {
	unsigned char fno;
	union {
		INTEGER circle;
		INTEGER square;
	} u;
  } SHAPE;

void far cdecl area_0(SHAPE *shape,INTEGER *integer);

void far pascal DrawShape(SHAPE *shape,CHAR char_0,CHAR char_1);

void far pascal DrawShape(SHAPE *shape,CHAR *char_0,CHAR *char_1);

void far cdecl ping_0();
