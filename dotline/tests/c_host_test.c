/* A C99 host of dotline: the public header compiles as C and the entries link with C callers. */
#include <stdio.h>

#include "dotline.h"

/* Binds a host whose two routines record their calls, runs the C entries once, and turns the
   counts and last arguments into the exit status. */
static int hlines, hooks;
static uint16_t last_y, last_x1, last_x2, last_colour;

static void hline(uint16_t y, uint16_t x1, uint16_t x2, uint16_t colour) {
  ++hlines;
  last_y = y, last_x1 = x1, last_x2 = x2, last_colour = colour;
}

static void hook(void) {
  ++hooks;
}

int main(void) {
  static uint16_t clip_left = 0, clip_top = 0, clip_right = 639, clip_bottom = 479;
  static uint16_t video_mode = 18;
  DotlineHost host = {&clip_left, &clip_top, &clip_right, &clip_bottom, &video_mode, hline, hook};
  DotlineBindHost(&host);
  DotlineSetBytesPerRow(80);

  PutPixel(1, 2, 3);
  SetGraphicsReg(0x1803);
  /* Sloped, so the library plots it point by point and hlines stays 0. */
  DrawLine(0, 0, 10, 5, 15);
  /* Equal y in a planar mode: hook runs first, then hline gets the ends unsorted, 30 before 20,
     and all 16 colour bits. */
  DrawLineHooked(30, 9, 20, 9, 0x1234);
  Push8Bytes(0x0100);
  Pop8Bytes(0x0200);

  if (hlines != 1 || hooks != 1 || last_y != 9 || last_x1 != 30 || last_x2 != 20 ||
      last_colour != 0x1234 || DotlineBytesPerRow() != 80) {
    fprintf(stderr, "c host: hlines %d hooks %d last (%u, %u, %u, %u)\n", hlines, hooks,
            (unsigned)last_y, (unsigned)last_x1, (unsigned)last_x2, (unsigned)last_colour);
    return 1;
  }
  return 0;
}
