/* floor IN OUT SIZE SCREEN
 *
 * The least a translation has to do: reads the whole file IN, writes SIZE bytes to OUT through a
 * 64 KB buffer (no file when SIZE is -1) and prints SCREEN, in which \n stands for a line break
 * and \\ for a backslash. bench/compare times declgen against it. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char input[65536];
static char chunk[65536];

int main(int argc, char** argv) {
  if (argc != 5) {
    fputs("usage: floor IN OUT SIZE SCREEN\n", stderr);
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (in == NULL) {
    perror(argv[1]);
    return 1;
  }
  const size_t got = fread(input, 1, sizeof input, in);
  fclose(in);

  const long size = strtol(argv[3], NULL, 10);
  if (size >= 0) {
    /* The output repeats the input, so the buffer is filled from what was read. */
    if (got == 0) {
      memset(chunk, ' ', sizeof chunk);
    } else {
      for (size_t at = 0; at < sizeof chunk; at += got) {
        memcpy(chunk + at, input, sizeof chunk - at < got ? sizeof chunk - at : got);
      }
    }
    FILE* out = fopen(argv[2], "wb");
    if (out == NULL) {
      perror(argv[2]);
      return 1;
    }
    for (long left = size; left > 0;) {
      const size_t n = left < (long)sizeof chunk ? (size_t)left : sizeof chunk;
      if (fwrite(chunk, 1, n, out) != n) return 1;
      left -= (long)n;
    }
    if (fclose(out) != 0) return 1;
  }

  const char* s = argv[4];
  const size_t len = strlen(s);
  size_t n = 0;
  for (size_t i = 0; i < len; ++i) {
    if (s[i] == '\\' && i + 1 < len) {
      ++i;
      chunk[n++] = s[i] == 'n' ? '\n' : s[i];
    } else {
      chunk[n++] = s[i];
    }
  }
  fwrite(chunk, 1, n, stdout);
  return fflush(stdout) == 0 ? 0 : 1;
}
