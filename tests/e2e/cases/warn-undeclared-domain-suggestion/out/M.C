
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
		REAL circle;
		REAL square;
	} u;
  } SHAPE;

void far cdecl area_0(SHAP shap,REAL *real);

void far cdecl size_0(SHAPE *shape,INTEGR *integr);
