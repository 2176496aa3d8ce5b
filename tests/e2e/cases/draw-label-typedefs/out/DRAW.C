
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

typedef SYMBOL	LABEL;

#define shape_circle		1
#define shape_rect		2
#define shape_none		3

typedef
  struct shape_struct {
	unsigned char fno;
	union {
		INTEGER circle;
		struct {
			INTEGER integer;
			INTEGER integer_0;
		} rect;
	} u;
  } SHAPE;

#define color_red		1
#define color_green		2
#define color_blue		3

typedef
  struct color_struct {
	unsigned char fno;
  } COLOR;

typedef
  struct ilist_struct {
	unsigned char fno;
	INTEGER integer;
	struct ilist_struct *next;
  } ILIST;

void far cdecl draw_0(SHAPE *shape,COLOR *color,ILIST *ilist,LABEL label);
