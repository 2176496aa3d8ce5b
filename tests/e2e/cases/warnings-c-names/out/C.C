
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

typedef REAL	INTEGER_0;

#define vl_v			1
#define vl_struct		2

typedef
  struct vl_struct {
	unsigned char fno;
	union {
		REAL v;
		INTEGER struct_0;
	} u;
  } VL;

#define pair_p			1

typedef
  struct pair_struct {
	unsigned char fno;
	INTEGER integer;
	INTEGER_0 integer_0;
	INTEGER integer_0;
  } PAIR;

#define varfno_f		1

typedef
  struct varfno_struct {
	unsigned char fno;
	REAL real;
  } VARFNO;

#define Åber_u			1

typedef
  struct Åber_struct {
	unsigned char fno;
	REAL real;
  } ÅBER;

#define inline_i		1

typedef
  struct inline_struct {
	unsigned char fno;
	REAL real;
  } INLINE;

#define __x_x			1

typedef
  struct __x_struct {
	unsigned char fno;
	REAL real;
  } __X;

#define tok_id			1
#define tok_period		2

typedef
  struct tok_struct {
	unsigned char fno;
	union {
		STRING id;
	} u;
  } TOK;


#define MAXTOKS 2

struct {
	STRING strtok;
	int fno;
} tokens[MAXTOKS] = {
	{"",tok_id},
	{"",tok_period}
};


#define _1_h			1

typedef
  struct _1_struct {
	unsigned char fno;
	REAL real;
  } _1;

void far cdecl all_0(VL *vl,PAIR *pair,VARFNO *varfno,ÅBER *Åber,INLINE *inline,__X *__x);

void far cdecl 6x%y(REAL real);

void far cdecl ();

void far pascal far(REAL real);

void far cdecl VL(REAL real);

void far cdecl tokens(TOK *tok);

void far cdecl twice(REAL real);

void far cdecl twice(REAL *real);

void far cdecl hide_0(_1 *_1,_1 *_1_0);
