/* The C side of colours.pro. */
#include <stdio.h>

#include "COLOURS.h"

/* The result goes out through integer_1, which must point to writable storage. */
void mix_0(INTEGER integer, INTEGER integer_0, INTEGER* integer_1) {
  *integer_1 = integer | integer_0;
}

int main(void) {
  INTEGER mixed = 0;
  mix_0(1, 4, &mixed);
  /* Binary 001 | 100 = 101, hence 5; a mismatch ends with status 1. */
  if (mixed != 5) {
    fprintf(stderr, "mix: %d\n", mixed);
    return 1;
  }
  printf("mix: as mixed\n");
  return 0;
}
