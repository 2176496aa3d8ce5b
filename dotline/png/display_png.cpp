// DotlineDisplayWritePng: the picture of the display as a PNG, through libpng. The pixels come
// from the display calls of the dotline library, and the size and the colours from the row of its
// current mode, so this library holds no display of its own.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dotline-display.h"
#include "host/replacing_file.h"
#include "instance.hpp"
#include "modes.hpp"

namespace {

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
  const dotline::Mode& mode = dotline::current_mode();
  const uint16_t width = mode.width, height = mode.height;
  std::vector<uint8_t> rgb;
  rgb.reserve(size_t{width} * height * 3);
  for (uint16_t y = 0; y < height; ++y) {
    for (uint16_t x = 0; x < width; ++x) {
      const dotline::Rgb c = mode.palette[DotlineDisplayPixel(x, y)];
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
