/* The display seen from a C99 program: what the library drew, read back pixel by pixel in a CGA
 * 4-colour, a CGA 2-colour and two planar modes (the last with 64 KB of EGA memory, where the
 * colour folds), and the picture of each, written with DotlineDisplayWritePng and compared byte
 * for byte with the one that dotline-draw writes for the same drawing; no signal handler
 * installed on the way.
 *
 * display_test DOTLINE-DRAW: writes its files in a new folder under $TMPDIR (or /tmp), removed
 * at the end. */
#define _POSIX_C_SOURCE 200809L
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "dotline-display.h"
#include "dotline.h"

static int failures;

#define EXPECT(condition, ...)                        \
  do {                                                \
    if (!(condition)) {                               \
      fprintf(stderr, "%s:%d: ", __FILE__, __LINE__); \
      fprintf(stderr, __VA_ARGS__);                   \
      fputc('\n', stderr);                            \
      ++failures;                                     \
    }                                                 \
  } while (0)

static uint16_t clip_left, clip_top, clip_right, clip_bottom, video_mode;

/* A drawing step: a pixel (x2 = y2 = -1) or a line. A horizontal line in a planar mode goes to
 * the host's routine, here the display's own, as in dotline-draw. */
typedef struct {
  int x1, y1, x2, y2, colour;
} Step;

typedef struct {
  int x, y, colour; /* colour -1: outside the picture */
} Probe;

typedef struct {
  uint16_t mode, bytes_per_row, width, height;
  int colours;
  Step steps[5];
  Probe probes[11];
} Case;

static const Case kCases[] = {
    {4,
     80,
     320,
     200,
     4,
     {{1, 1, -1, -1, 3},
      {0, 0, 5, 2, 2},
      {319, 199, -1, -1, 0x0101},
      {-1, 0, -1, -1, 3},
      {20, 150, 10, 150, 1}},
     {{1, 1, 3},
      {15, 150, 1},
      {0, 0, 2},
      {1, 0, 2},
      {2, 1, 2},
      {5, 2, 2},
      {2, 0, 0},
      {319, 199, 1},
      {320, 0, -1},
      {0, 200, -1},
      {65535, 0, -1}}},
    /* Mode 4 left colour 2 at (0, 0), which mode 6 would show as 1 had power-on not cleared it. */
    {6,
     80,
     640,
     200,
     2,
     {{639, 199, -1, -1, 1},
      {5, 5, -1, -1, 2},
      {0, 1, 7, 3, 3},
      {0, 0, 0, 0, 0},
      {10, 150, 20, 150, 1}},
     {{639, 199, 1},
      {20, 150, 1},
      {5, 5, 0},
      {3, 2, 1},
      {7, 3, 1},
      {0, 0, 0},
      {640, 0, -1},
      {0, 200, -1},
      {1, 1, 1},
      {2, 1, 1},
      {8, 3, 0}}},
    {13,
     40,
     320,
     200,
     16,
     {{319, 199, -1, -1, 12},
      {0, 0, 5, 2, 9},
      {100, 50, -1, -1, 0x37},
      {0, 0, 0, 0, 9},
      {310, 100, 300, 100, 6}},
     {{319, 199, 12},
      {305, 100, 6},
      {2, 1, 9},
      {5, 2, 9},
      {100, 50, 7},
      {101, 50, 0},
      {320, 0, -1},
      {0, 200, -1},
      {0, 0, 9},
      {1, 0, 9},
      {3, 0, 0}}},
    /* 64 KB of EGA memory: colour bits 0 and 2 are doubled, 5 shows as 15, 2 as 0, 4 as 12; the
     * display's horizontal line does not fold. */
    {16,
     80,
     640,
     350,
     16,
     {{3, 3, -1, -1, 5},
      {4, 3, -1, -1, 2},
      {0, 0, 7, 3, 4},
      {639, 349, -1, -1, 1},
      {10, 300, 30, 300, 5}},
     {{3, 3, 15},
      {20, 300, 5},
      {4, 3, 0},
      {7, 3, 12},
      {0, 0, 12},
      {639, 349, 3},
      {638, 349, 0},
      {640, 0, -1},
      {0, 350, -1},
      {5, 3, 0},
      {1, 0, 12}}},
};

static void draw(const Case* c) {
  DotlineDisplayPowerOn();
  video_mode = c->mode;
  DotlineSetBytesPerRow(c->bytes_per_row);
  clip_left = clip_top = 0;
  clip_right = (uint16_t)(DotlineDisplayWidth() - 1);
  clip_bottom = (uint16_t)(DotlineDisplayHeight() - 1);
  for (size_t i = 0; i < sizeof c->steps / sizeof c->steps[0]; ++i) {
    const Step* s = &c->steps[i];
    if (s->x2 < 0) {
      PutPixel((uint16_t)s->x1, (uint16_t)s->y1, (uint16_t)s->colour);
    } else {
      DrawLine((uint16_t)s->x1, (uint16_t)s->y1, (uint16_t)s->x2, (uint16_t)s->y2,
               (uint16_t)s->colour);
    }
  }
}

/* The same drawing as a dotline-draw script. */
static void write_script(FILE* script, const Case* c) {
  if (c->mode >= 15) fprintf(script, "ega 0\n");
  fprintf(script, "mode %u\nrowbytes %u\n", (unsigned)c->mode, (unsigned)c->bytes_per_row);
  for (size_t i = 0; i < sizeof c->steps / sizeof c->steps[0]; ++i) {
    const Step* s = &c->steps[i];
    if (s->x2 < 0) {
      fprintf(script, "pixel %d %d %d\n", s->x1, s->y1, s->colour);
    } else {
      fprintf(script, "line %d %d %d %d %d\n", s->x1, s->y1, s->x2, s->y2, s->colour);
    }
  }
}

static const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGPIPE};
#define kWatchedSignals (sizeof kSignals / sizeof kSignals[0])
static void (*dispositions[kWatchedSignals])(int);

static int same_files(const char* a, const char* b) {
  FILE* fa = fopen(a, "rb");
  FILE* fb = fopen(b, "rb");
  int same = fa != NULL && fb != NULL;
  while (same) {
    const int ca = getc(fa), cb = getc(fb);
    if (ca != cb) same = 0;
    if (ca == EOF) break;
  }
  if (fa) fclose(fa);
  if (fb) fclose(fb);
  return same;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: display_test DOTLINE-DRAW\n");
    return 2;
  }
  const char* tmp = getenv("TMPDIR");
  char dir[4096];
  snprintf(dir, sizeof dir, "%s/dotline-display-XXXXXX", tmp && *tmp ? tmp : "/tmp");
  if (!mkdtemp(dir)) {
    perror(dir);
    return 2;
  }

  for (size_t i = 0; i < kWatchedSignals; ++i) {
    struct sigaction action;
    sigaction(kSignals[i], NULL, &action);
    dispositions[i] = action.sa_handler;
  }

  /* Only the four sizes; the size must be set before the library first draws in mode 15 or
   * above, which it does here only in the last case. */
  EXPECT(DotlineDisplaySetEgaMemory(100) == -1, "100 KB accepted");
  EXPECT(DotlineDisplaySetEgaMemory(0) == -1, "0 KB accepted");
  EXPECT(DotlineDisplaySetEgaMemory(320) == -1, "320 KB accepted");
  EXPECT(DotlineDisplaySetEgaMemory(192) == 0, "192 KB refused");
  EXPECT(DotlineDisplaySetEgaMemory(64) == 0, "64 KB refused");

  const DotlineHost host = {&clip_left,  &clip_top,           &clip_right, &clip_bottom,
                            &video_mode, DotlineDisplayHline, NULL};
  DotlineBindHost(&host);

  for (size_t i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) {
    const Case* c = &kCases[i];
    draw(c);
    EXPECT(DotlineDisplayWidth() == c->width && DotlineDisplayHeight() == c->height,
           "mode %u: %u x %u", (unsigned)c->mode, (unsigned)DotlineDisplayWidth(),
           (unsigned)DotlineDisplayHeight());
    EXPECT(DotlineDisplayColours() == c->colours, "mode %u: %d colours", (unsigned)c->mode,
           DotlineDisplayColours());
    for (size_t p = 0; p < sizeof c->probes / sizeof c->probes[0]; ++p) {
      const Probe* probe = &c->probes[p];
      const int got = DotlineDisplayPixel((uint16_t)probe->x, (uint16_t)probe->y);
      EXPECT(got == probe->colour, "mode %u: pixel (%d, %d) is %d, expected %d", (unsigned)c->mode,
             probe->x, probe->y, got, probe->colour);
    }

    char mine[4200], theirs[4200], script[4200], command[13000];
    snprintf(mine, sizeof mine, "%s/mine-%u.png", dir, (unsigned)c->mode);
    snprintf(theirs, sizeof theirs, "%s/draw-%u.png", dir, (unsigned)c->mode);
    snprintf(script, sizeof script, "%s/mode-%u.draw", dir, (unsigned)c->mode);
    const int err = DotlineDisplayWritePng(mine);
    EXPECT(err == 0, "mode %u: DotlineDisplayWritePng: %s", (unsigned)c->mode, strerror(err));
    FILE* f = fopen(script, "w");
    if (!f) {
      perror(script);
      return 2;
    }
    write_script(f, c);
    fclose(f);
    snprintf(command, sizeof command, "'%s' --png '%s' '%s'", argv[1], theirs, script);
    EXPECT(system(command) == 0, "%s failed", command);
    EXPECT(same_files(mine, theirs), "mode %u: %s and %s differ", (unsigned)c->mode, mine, theirs);
    unlink(mine);
    unlink(theirs);
    unlink(script);
  }

  /* Power-on is the display's: the library keeps the EGA memory it read at its first need in
   * mode 16 above, and its bytes per row. */
  EXPECT(DotlineDisplaySetEgaMemory(256) == 0, "256 KB refused");
  DotlineSetBytesPerRow(40);
  DotlineDisplayPowerOn();
  EXPECT(DotlineDisplayPixel(3, 3) == 0, "power-on left the planes as they were");
  EXPECT(DotlineBytesPerRow() == 40, "power-on set the bytes per row to %u",
         (unsigned)DotlineBytesPerRow());
  PutPixel(3, 3, 5);
  EXPECT(DotlineDisplayPixel(3, 3) == 15, "colour 5 with 64 KB read before shows as %d",
         DotlineDisplayPixel(3, 3));

  /* The program owns its signals: writing the pictures has changed no disposition. */
  for (size_t i = 0; i < kWatchedSignals; ++i) {
    struct sigaction action;
    EXPECT(sigaction(kSignals[i], NULL, &action) == 0 && action.sa_handler == dispositions[i],
           "the disposition of signal %d changed", kSignals[i]);
  }

  /* No file to write into. */
  char missing[4200];
  snprintf(missing, sizeof missing, "%s/none/picture.png", dir);
  EXPECT(DotlineDisplayWritePng(missing) != 0, "a picture written into a missing folder");
  EXPECT(DotlineDisplayWritePng("") != 0, "a picture written to an empty name");
  rmdir(dir);
  return failures == 0 ? 0 : 1;
}
