/* The C side of plotter.pro, on the static dotline library. What the library hands back to its
 * host is checked: the horizontal lines of the planar modes, the hook, the row width. */
#include <stdio.h>

#include "PLOTTER.C"
#include "dotline.h"

static int hlines, hooks;
static uint16_t hline_args[4];

static void hline(uint16_t y, uint16_t x1, uint16_t x2, uint16_t colour) {
  ++hlines;
  hline_args[0] = y, hline_args[1] = x1, hline_args[2] = x2, hline_args[3] = colour;
}

static void hook(void) {
  ++hooks;
}

void plot_0(INTEGER integer, INTEGER integer_0, INTEGER integer_1) {
  PutPixel((uint16_t)integer, (uint16_t)integer_0, (uint16_t)integer_1);
}

void rule_0(INTEGER integer, INTEGER integer_0, INTEGER integer_1, INTEGER integer_2) {
  DrawLineHooked((uint16_t)integer, (uint16_t)integer_1, (uint16_t)integer_0, (uint16_t)integer_1,
                 (uint16_t)integer_2);
}

int main(void) {
  static uint16_t left = 0, top = 0, right = 639, bottom = 479, mode = 0x12;
  const DotlineHost host = {&left, &top, &right, &bottom, &mode, hline, hook};
  int failures = 0;

  if (DotlineBytesPerRow() != 80) {
    fprintf(stderr, "row width %u before any call, expected 80\n", (unsigned)DotlineBytesPerRow());
    ++failures;
  }
  DotlineBindHost(&host);
  plot_0(3, 4, 5);
  rule_0(100, 50, 7, 9);
  if (hooks != 1 || hlines != 1 || hline_args[0] != 7 || hline_args[1] != 100 ||
      hline_args[2] != 50 || hline_args[3] != 9) {
    fprintf(stderr, "%d hooks, %d horizontal lines, last (%u, %u, %u, %u)\n", hooks, hlines,
            (unsigned)hline_args[0], (unsigned)hline_args[1], (unsigned)hline_args[2],
            (unsigned)hline_args[3]);
    ++failures;
  }
  if (failures == 0) printf("plotter: the host saw what was drawn\n");
  return failures == 0 ? 0 : 1;
}
