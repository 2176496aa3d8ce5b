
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
  struct symbol_ref {
	unsigned char fno;
	union {
		SYMBOL symbol;
		struct symbol_ref *refvar;
	} u;
  } NAME;

typedef
  struct real_ref {
	unsigned char fno;
	union {
		REAL real;
		struct real_ref *refvar;
	} u;
  } TOTAL;

typedef
  struct integer_ref {
	unsigned char fno;
	union {
		INTEGER integer;
		struct integer_ref *refvar;
	} u;
  } COUNTER;

typedef
  struct items_struct {
	unsigned char fno;
	struct item_struct *item;
	struct items_struct *next;
  } ITEMS;

#define item_item		1

typedef
  struct item_struct {
	unsigned char fno;
	NAME *name;
	INTEGER integer;
	REAL real;
  } ITEM;

typedef
  struct shelves_struct {
	unsigned char fno;
	ITEMS *items;
	struct shelves_struct *next;
  } SHELVES;

typedef
  struct names_struct {
	unsigned char fno;
	NAME *name;
	struct names_struct *next;
  } NAMES;

#define tally_tally		1

typedef
  struct tally_struct {
	unsigned char fno;
	COUNTER *counter;
	NAMES *names;
  } TALLY;

void far cdecl sum_items_0(ITEMS *items,TOTAL **total);

void far cdecl shelf_names_0(SHELVES *shelves,NAMES **names);

void far cdecl count_names_0(NAMES *names,COUNTER **counter);

void far cdecl count_names_1(NAMES *names,COUNTER *counter);

void far cdecl update_tally_0(TALLY *tally);
