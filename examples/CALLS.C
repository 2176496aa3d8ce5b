
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*

typedef STRING	TEXT;

#define colour_black		1
#define colour_blue		2
#define colour_green		3
#define colour_cyan		4
#define colour_red		5
#define colour_magenta		6
#define colour_brown		7
#define colour_white		8

typedef
  struct colour_struct {
	unsigned char fno;
  } COLOUR;

#define rect_rect		1

typedef
  struct rect_struct {
	unsigned char fno;
	INTEGER integer;
	INTEGER integer_0;
	INTEGER integer_1;
	INTEGER integer_2;
  } RECT;

void far pascal set_colour_0(COLOUR *colour);

void far pascal get_colour_0(COLOUR **colour);

void far cdecl _FillRect(RECT *rect,COLOUR *colour);

void far cdecl text_width_0(TEXT text,CHAR char_0,INTEGER *integer);

void far cdecl text_width_1(TEXT text,CHAR *char_0,INTEGER *integer);

void far cdecl text_width_2(TEXT *text,CHAR char_0,INTEGER integer);

void far pascal move_cursor_0(INTEGER integer,INTEGER integer_0);

void far pascal move_cursor_1(INTEGER *integer,INTEGER *integer_0);

void far cdecl read_key_0(CHAR *char_0,CHAR *char_1);

void far pascal beep_0();
