// DotlineDisplayWritePng: the picture of the display as a PNG, through libpng. The pixels come
// from the display calls of the dotline library, so this library holds no display of its own.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dotline-display.h"
#include "host/replacing_file.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kPalette16[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
// CGA palette 1, high intensity: black, light cyan, light magenta, white.
constexpr Rgb kPaletteCga4[4] = {kPalette16[0], kPalette16[11], kPalette16[13], kPalette16[15]};
constexpr Rgb kPaletteCga2[2] = {kPalette16[0], kPalette16[15]};

const Rgb* palette(int colours) {
  switch (colours) {
    case 4:
      return kPaletteCga4;
    case 2:
      return kPaletteCga2;
    default:
      return kPalette16;
  }
}

// The encoded picture onto stream; 0 or an errno value.
int encode(std::FILE* stream, const std::vector<uint8_t>& rgb, uint16_t width, uint16_t height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  errno = 0;
  if (png_image_write_to_stdio(&image, stream, 0, rgb.data(), 0, nullptr) != 0) return 0;
  // A failed write of the stream has left its reason in errno; else libpng gave up by itself,
  // which for this picture can only be for want of memory.
  const int err = errno;
  png_image_free(&image);
  return std::ferror(stream) && err != 0 ? err : ENOMEM;
}

int write_png(const char* path) {
  const uint16_t width = DotlineDisplayWidth(), height = DotlineDisplayHeight();
  const Rgb* colours = palette(DotlineDisplayColours());
  std::vector<uint8_t> rgb;
  rgb.reserve(size_t{width} * height * 3);
  for (uint16_t y = 0; y < height; ++y) {
    for (uint16_t x = 0; x < width; ++x) {
      const Rgb c = colours[DotlineDisplayPixel(x, y)];
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  }

  if (std::strcmp(path, "-") == 0) {
    if (const int err = encode(stdout, rgb, width, height)) return err;
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return errno != 0 ? errno : EIO;
    return 0;
  }
  declgen::host::ReplacingFile file(path);
  if (!file.stream()) return errno != 0 ? errno : EIO;
  if (const int err = encode(file.stream(), rgb, width, height)) return err;
  return file.commit();
}

}  // namespace

extern "C" int DotlineDisplayWritePng(const char* path) {
  if (path == nullptr || *path == '\0') return EINVAL;
  try {
    return write_png(path);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}
