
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

typedef
  struct integer_ref_1 {
	unsigned char fno;
	union {
		INTEGER integer;
		struct integer_ref_1 *refvar;
	} u;
  } R1;

typedef
  struct integer_ref_2 {
	unsigned char fno;
	union {
		INTEGER integer;
		struct integer_ref_2 *refvar;
	} u;
  } R2;

typedef
  struct char_ref {
	unsigned char fno;
	union {
		CHAR char_0;
		struct char_ref *refvar;
	} u;
  } RC;

typedef
  struct rl_struct {
	unsigned char fno;
	struct cell_struct *cell;
	struct rl_struct *next;
  } RL;

#define cell_c			1

typedef
  struct cell_struct {
	unsigned char fno;
	COUNT *count;
	R1 *r1;
  } CELL;

void far cdecl f_0(RL *rl,R2 **r2,RC *rc);
