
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
  struct forest_struct {
	unsigned char fno;
	struct tree_struct *tree;
	struct forest_struct *next;
  } FOREST;

#define tree_t			1
#define tree_leaf		2

typedef
  struct tree_struct {
	unsigned char fno;
	union {
		struct {
			struct tree_struct *tree;
			INTEGER integer;
			struct tree_struct *tree_0;
		} t;
	} u;
  } TREE;

#define grove_g			1

typedef
  struct grove_struct {
	unsigned char fno;
	TREE *tree;
  } GROVE;

void far cdecl walk_0(FOREST *forest);

void far cdecl plant_0(GROVE **grove);
