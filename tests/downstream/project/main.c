/* The C side of the predicates of figures.pro: draw_segments draws a list of segments with
 * dotline in VGA mode 18, pixel_colour reads a pixel back. main builds the terms as the Prolog
 * side would and checks what lands in video memory. */
#include <stdio.h>

#include "FIGURES.C"
#include "dotline.h"
#include "probe.h"

static int hlines;
static uint16_t hline_args[4];

/* The host's horizontal-line routine: dotline hands it every horizontal line of the planar
 * modes. It only records the call. */
static void hline(uint16_t y, uint16_t x1, uint16_t x2, uint16_t colour) {
  ++hlines;
  hline_args[0] = y, hline_args[1] = x1, hline_args[2] = x2, hline_args[3] = colour;
}

void draw_segments_0(SEGMENTS* segments) {
  for (; segments->fno == LISTFNO; segments = segments->next) {
    const SEGMENT* s = segments->segment;
    DrawLine((uint16_t)s->point->integer, (uint16_t)s->point->integer_0,
             (uint16_t)s->point_0->integer, (uint16_t)s->point_0->integer_0, (uint16_t)s->integer);
  }
}

void pixel_colour_0(INTEGER integer, INTEGER integer_0, INTEGER* integer_1) {
  *integer_1 = (INTEGER)planar_pixel((unsigned)integer, (unsigned)integer_0);
}

static int failures;

static void expect_pixel(INTEGER x, INTEGER y, INTEGER colour) {
  INTEGER got;
  pixel_colour_0(x, y, &got);
  if (got != colour) {
    fprintf(stderr, "pixel (%d, %d): colour %d, expected %d\n", x, y, got, colour);
    ++failures;
  }
}

int main(void) {
  static uint16_t left = 0, top = 0, right = 639, bottom = 479, mode = 0x12;
  const DotlineHost host = {&left, &top, &right, &bottom, &mode, hline, NULL};
  DotlineBindHost(&host);

  POINT a = {point_p, 10, 20}, b = {point_p, 30, 30}, c = {point_p, 100, 7}, d = {point_p, 50, 7};
  SEGMENT diagonal = {segment_seg, &a, &b, 14}, flat = {segment_seg, &c, &d, 9};
  SEGMENTS end = {NILLFNO, NULL, NULL};
  SEGMENTS second = {LISTFNO, &flat, &end};
  SEGMENTS first = {LISTFNO, &diagonal, &second};
  draw_segments_0(&first);

  expect_pixel(10, 20, 14);
  expect_pixel(20, 25, 14);
  expect_pixel(30, 30, 14);
  expect_pixel(10, 30, 0);
  expect_pixel(31, 30, 0);
  if (hlines != 1 || hline_args[0] != 7 || hline_args[1] != 100 || hline_args[2] != 50 ||
      hline_args[3] != 9) {
    fprintf(stderr, "horizontal line: %d calls, last (%u, %u, %u, %u)\n", hlines,
            (unsigned)hline_args[0], (unsigned)hline_args[1], (unsigned)hline_args[2],
            (unsigned)hline_args[3]);
    ++failures;
  }
  if (failures == 0) printf("figures: all pixels as drawn\n");
  return failures == 0 ? 0 : 1;
}
