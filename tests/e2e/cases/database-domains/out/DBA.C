
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

#define facts_fact1		1
#define facts_flag		2
#define facts_marker		3

typedef
  struct facts_struct {
	unsigned char fno;
	union {
		struct {
			INTEGER integer;
			SYMBOL symbol;
		} fact1;
		struct {
			
		} marker;
	} u;
  } FACTS;

#define dbasedom_counter	1

typedef
  struct dbasedom_struct {
	unsigned char fno;
	INTEGER integer;
  } DBASEDOM;

#define single_only		1

typedef
  struct single_struct {
	unsigned char fno;
	
  } SINGLE;


typedef
  struct nothing_struct {
	unsigned char fno;
  } NOTHING;

void far cdecl save_0(FACTS *facts,DBASEDOM *dbasedom,SINGLE *single,NOTHING *nothing);
