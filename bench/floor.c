/* floor [-i] [-m BYTES] IN OUT SIZE SCREEN
 *
 * The least a translation has to do: reads the whole file IN, writes SIZE bytes through a 64 KB
 * buffer to a new file beside OUT and renames it over OUT, as declgen puts its output in place
 * (no file when SIZE is -1), and prints SCREEN, in which \n stands for a line break and \\ for a
 * backslash. bench/compare times declgen against it.
 *
 * Two options tell what one cost is: -i writes OUT in place instead, without the file beside it
 * and the rename; -m touches BYTES of fresh memory, as declgen's larger resident set does. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char input[65536];
static char chunk[65536];

static int usage(void) {
  fputs("usage: floor [-i] [-m BYTES] IN OUT SIZE SCREEN\n", stderr);
  return 2;
}

static int write_output(const char* path, long size) {
  FILE* out = fopen(path, "wb");
  if (out == NULL) {
    perror(path);
    return 1;
  }
  for (long left = size; left > 0;) {
    const size_t n = left < (long)sizeof chunk ? (size_t)left : sizeof chunk;
    if (fwrite(chunk, 1, n, out) != n) return 1;
    left -= (long)n;
  }
  return fclose(out) != 0;
}

int main(int argc, char** argv) {
  int replace = 1;
  long touch = 0;
  int a = 1;
  for (; a < argc && argv[a][0] == '-' && argv[a][1] != '\0'; ++a) {
    if (strcmp(argv[a], "-i") == 0) {
      replace = 0;
    } else if (strcmp(argv[a], "-m") == 0 && a + 1 < argc) {
      touch = strtol(argv[++a], NULL, 10);
    } else {
      return usage();
    }
  }
  if (argc - a != 4) return usage();
  const char* in_path = argv[a];
  const char* out_path = argv[a + 1];
  const long size = strtol(argv[a + 2], NULL, 10);
  const char* screen = argv[a + 3];

  char* memory = NULL;
  if (touch > 0) {
    memory = malloc((size_t)touch);
    if (memory == NULL) return 1;
    memset(memory, 1, (size_t)touch);
  }

  FILE* in = fopen(in_path, "rb");
  if (in == NULL) {
    perror(in_path);
    return 1;
  }
  const size_t got = fread(input, 1, sizeof input, in);
  fclose(in);

  if (size >= 0) {
    /* The output repeats the input, so the buffer is filled from what was read. */
    if (got == 0) {
      memset(chunk, ' ', sizeof chunk);
    } else {
      for (size_t at = 0; at < sizeof chunk; at += got) {
        memcpy(chunk + at, input, sizeof chunk - at < got ? sizeof chunk - at : got);
      }
    }
    if (replace) {
      char temp[4096];
      if (snprintf(temp, sizeof temp, "%s.new", out_path) >= (int)sizeof temp) return 1;
      if (write_output(temp, size) != 0) return 1;
      if (rename(temp, out_path) != 0) return 1;
    } else if (write_output(out_path, size) != 0) {
      return 1;
    }
  }

  const size_t len = strlen(screen);
  size_t n = 0;
  for (size_t i = 0; i < len; ++i) {
    if (screen[i] == '\\' && i + 1 < len) {
      ++i;
      chunk[n++] = screen[i] == 'n' ? '\n' : screen[i];
    } else {
      chunk[n++] = screen[i];
    }
  }
  fwrite(chunk, 1, n, stdout);
  free(memory);
  return fflush(stdout) == 0 ? 0 : 1;
}
