
#define VARFNO		0
#define CONSTFNO	1
#define LISTFNO		1
#define NILLFNO		2

#define INTEGER		int
#define CHAR		char
#define REAL		double
#define STRING		char*
#define SYMBOL		char*
#define REF		long
#define BT_SELECTOR	int

typedef REF	ADDRESS;

#define reg_reg			1

typedef
  struct reg_struct {
	unsigned char fno;
	INTEGER integer;
	INTEGER integer_0;
	INTEGER integer_1;
	INTEGER integer_2;
	INTEGER integer_3;
	INTEGER integer_4;
	INTEGER integer_5;
	INTEGER integer_6;
  } REG;

typedef
  struct regs_struct {
	unsigned char fno;
	REG *reg;
	struct regs_struct *next;
  } REGS;

#define file_keyboard		1
#define file_screen		2
#define file_stdin		3
#define file_stdout		4
#define file_stderr		5
#define file_com1		6
#define file_printer		7
#define file_logfile		8
#define file_datafile		9

typedef
  struct file_struct {
	unsigned char fno;
  } FILE;

#define block_block		1

typedef
  struct block_struct {
	unsigned char fno;
	struct place_struct *place;
	INTEGER integer;
	ADDRESS address;
  } BLOCK;

#define place_in_memory		1
#define place_in_ems		2
#define place_in_file		3

typedef
  struct place_struct {
	unsigned char fno;
  } PLACE;

void far cdecl bios_call_0(INTEGER integer,REG *reg,REG **reg_0);

void far cdecl bios_calls_0(REGS *regs);

void far cdecl open_log_0(FILE *file,STRING string);

void far cdecl store_block_0(BLOCK *block,BT_SELECTOR bt_selector);

void far cdecl store_block_1(BLOCK *block,BT_SELECTOR *bt_selector);

void far cdecl _flush_all();
