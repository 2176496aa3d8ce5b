/* corners: a C host of dotline that draws in a CGA mode and in a VGA mode, looks at what it drew
 * and saves each picture as a PNG.
 *
 * Run as `corners [FOLDER]`: writes FOLDER/corners-cga.png and FOLDER/corners-vga.png (FOLDER is
 * "." when absent) and exits with status 1 if a pixel is not what was drawn.
 *
 * Build with pkg-config (PKG_CONFIG_PATH=PREFIX/lib/pkgconfig, and PREFIX/lib on the loader's
 * path):
 *     cc -std=c99 $(pkg-config --cflags dotline-png) corners.c \
 *         $(pkg-config --libs dotline-png) -o corners
 * (dotline-png-static in place of dotline-png links the archives: no loader path needed)
 * or with CMake through find_package(declgen): see CMakeLists.txt beside this file. */
#include <stdio.h>
#include <string.h>

#include <dotline-display.h>
#include <dotline.h>

/* The host's variables, which the library reads at every call. */
static uint16_t clip_left, clip_top, clip_right, clip_bottom, video_mode;

/* The host's horizontal-line routine: the library hands it every horizontal line of the planar
 * modes. This one draws it pixel by pixel, each with replace; a host could bind
 * DotlineDisplayHline instead, which writes whole bytes and combines by the function select. */
static void hline(uint16_t y, uint16_t x1, uint16_t x2, uint16_t colour) {
  const uint16_t from = x1 < x2 ? x1 : x2, to = x1 < x2 ? x2 : x1;
  uint16_t x;
  for (x = from;; ++x) {
    PutPixel(x, y, colour);
    if (x == to) break;
  }
}

/* Sets the mode as the BIOS would: the display as after power-on, the clip window the screen. */
static void set_mode(uint16_t mode) {
  DotlineDisplayPowerOn();
  video_mode = mode;
  clip_left = clip_top = 0;
  clip_right = (uint16_t)(DotlineDisplayWidth() - 1);
  clip_bottom = (uint16_t)(DotlineDisplayHeight() - 1);
}

/* A frame one pixel inside the screen, a diagonal from each corner to the middle, a dot in the
 * middle. */
static void draw(uint16_t frame, uint16_t diagonal, uint16_t dot) {
  const uint16_t r = clip_right, b = clip_bottom, mx = r / 2, my = b / 2;
  DrawLine(1, 1, (uint16_t)(r - 1), 1, frame);
  DrawLine((uint16_t)(r - 1), 1, (uint16_t)(r - 1), (uint16_t)(b - 1), frame);
  DrawLine((uint16_t)(r - 1), (uint16_t)(b - 1), 1, (uint16_t)(b - 1), frame);
  DrawLine(1, (uint16_t)(b - 1), 1, 1, frame);
  DrawLine(0, 0, (uint16_t)(mx - 2), (uint16_t)(my - 2), diagonal);
  DrawLine(r, 0, (uint16_t)(mx + 2), (uint16_t)(my - 2), diagonal);
  DrawLine(0, b, (uint16_t)(mx - 2), (uint16_t)(my + 2), diagonal);
  DrawLine(r, b, (uint16_t)(mx + 2), (uint16_t)(my + 2), diagonal);
  PutPixel(mx, my, dot);
}

static int failures;

static void expect(uint16_t x, uint16_t y, int colour) {
  const int got = DotlineDisplayPixel(x, y);
  if (got != colour) {
    fprintf(stderr, "corners: mode %u, pixel (%u, %u): %d, expected %d\n", (unsigned)video_mode,
            (unsigned)x, (unsigned)y, got, colour);
    ++failures;
  }
}

static void save(const char* folder, const char* name) {
  char path[4096];
  int err;
  snprintf(path, sizeof path, "%s/%s", folder, name);
  err = DotlineDisplayWritePng(path);
  if (err != 0) {
    fprintf(stderr, "corners: %s: %s\n", path, strerror(err));
    ++failures;
  } else {
    printf("corners: %s, %u x %u\n", path, (unsigned)DotlineDisplayWidth(),
           (unsigned)DotlineDisplayHeight());
  }
}

int main(int argc, char** argv) {
  const char* folder = argc > 1 ? argv[1] : ".";
  const DotlineHost host = {&clip_left,  &clip_top, &clip_right, &clip_bottom,
                            &video_mode, hline,     NULL};
  DotlineBindHost(&host);

  /* CGA 320 x 200 in 4 colours; every line is drawn by the library. */
  set_mode(4);
  draw(1, 2, 3);
  expect(1, 1, 1);
  expect(318, 99, 1);
  expect(0, 0, 2);
  expect(319, 199, 2);
  expect(159, 99, 3);
  expect(0, 1, 0);
  expect(320, 0, -1);
  save(folder, "corners-cga.png");

  /* VGA 640 x 480 in 16 colours; the frame's horizontal sides go to hline. */
  set_mode(0x12);
  draw(9, 14, 15);
  expect(1, 1, 9);
  expect(638, 240, 9);
  expect(320, 1, 9);
  expect(0, 0, 14);
  expect(639, 479, 14);
  expect(319, 239, 15);
  expect(1, 240, 9);
  expect(10, 240, 0);
  expect(0, 480, -1);
  save(folder, "corners-vga.png");

  return failures == 0 ? 0 : 1;
}
