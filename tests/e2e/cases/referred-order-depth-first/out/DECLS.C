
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
  } COUNT;

#define shape_circle		1
#define shape_square		2
#define shape_empty		3

typedef
  struct shape_struct {
	unsigned char fno;
	union {
		REAL circle;
		REAL square;
	} u;
  } SHAPE;

typedef
  struct shapes_struct {
	unsigned char fno;
	SHAPE *shape;
	struct shapes_struct *next;
  } SHAPES;

void far cdecl _area(SHAPE *shape,REAL *real);

void far cdecl total_0(SHAPES *shapes,COUNT **count);

void far pascal reset_0();
