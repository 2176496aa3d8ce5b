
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
		REEL circle;
		REAL square;
	} u;
  } SHAPE;

#define shape_dot		1

typedef
  struct shape_struct {
	unsigned char fno;
  } SHAPE;

#define area_a			1

typedef
  struct area_struct {
	unsigned char fno;
	SHAP shap;
	REAL real;
  } AREA;

void far cdecl size_0(SHAPE *shape,AREA **area,FILE file);
