#include "picture.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/replacing_file.h"

namespace dotline::draw {
namespace {

enum class Layout { kCga4, kCga2, kPlanar };

Layout layout_of(uint16_t mode) {
  if (mode < kFirstCga2Mode) return Layout::kCga4;
  if (mode < kFirstPlanarMode) return Layout::kCga2;
  return Layout::kPlanar;
}

constexpr uint16_t kCgaBank = 0x2000;
constexpr uint16_t kCgaRowBytes = 80;
constexpr uint32_t kPlanarPixels = 8 * EmulatedHardware::kSegmentSize;

int cga_pixels_per_byte(Layout layout) {
  return layout == Layout::kCga4 ? 4 : 8;
}

uint8_t cga_colour(const EmulatedHardware& hw, Layout layout, uint16_t offset, int p) {
  const uint8_t byte = hw.cga()[offset];
  if (layout == Layout::kCga4) return (byte >> (6 - 2 * p)) & 3;
  return (byte >> (7 - p)) & 1;
}

// The colour of screen pixel (x, y), found in memory as the listing finds it; a pixel beyond the
// end of the planes has no memory and shows black.
uint8_t screen_colour(const EmulatedHardware& hw, Layout layout, uint16_t bytes_per_row, uint32_t x,
                      uint32_t y) {
  if (layout != Layout::kPlanar) {
    const int per_byte = cga_pixels_per_byte(layout);
    const auto offset =
        static_cast<uint16_t>((y % 2) * kCgaBank + (y / 2) * kCgaRowBytes + x / per_byte);
    return cga_colour(hw, layout, offset, static_cast<int>(x % per_byte));
  }
  const uint64_t i = uint64_t{y} * 8 * bytes_per_row + x;
  if (i >= kPlanarPixels) return 0;
  return hw.planar_colour(static_cast<uint16_t>(i / 8), static_cast<int>(i % 8));
}

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kPalette16[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
// Palette 1, high intensity: black, light cyan, light magenta, white.
constexpr Rgb kPaletteCga4[4] = {kPalette16[0], kPalette16[11], kPalette16[13], kPalette16[15]};
constexpr Rgb kPaletteCga2[2] = {kPalette16[0], kPalette16[15]};

Rgb rgb_of(Layout layout, uint8_t colour) {
  switch (layout) {
    case Layout::kCga4:
      return kPaletteCga4[colour];
    case Layout::kCga2:
      return kPaletteCga2[colour];
    case Layout::kPlanar:
      break;
  }
  return kPalette16[colour];
}

}  // namespace

ScreenSize screen_size(uint16_t mode) {
  if (mode < kFirstCga2Mode) return {320, 200};
  if (mode < kFirstPlanarMode) return {640, 200};
  if (mode == kFirstPlanarMode) return {320, 200};
  if (mode == 14) return {640, 200};
  if (mode <= 16) return {640, 350};
  return {640, 480};
}

void list_pixels(const EmulatedHardware& hw, uint16_t mode, uint16_t bytes_per_row,
                 std::ostream& out) {
  const Layout layout = layout_of(mode);
  std::string text;
  auto add = [&text](uint32_t x, uint32_t y, unsigned colour) {
    text += std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(colour) + '\n';
  };
  if (layout != Layout::kPlanar) {
    const int per_byte = cga_pixels_per_byte(layout);
    for (uint16_t o = 0; o < 2 * kCgaBank; ++o) {
      const uint32_t bank = o / kCgaBank, row = (o % kCgaBank) / kCgaRowBytes;
      const uint32_t column = (o % kCgaBank) % kCgaRowBytes;
      for (int p = 0; p < per_byte; ++p) {
        if (uint8_t c = cga_colour(hw, layout, o, p)) add(per_byte * column + p, 2 * row + bank, c);
      }
    }
  } else {
    const uint32_t row_pixels = 8u * bytes_per_row;
    for (uint32_t o = 0; o < EmulatedHardware::kSegmentSize; ++o) {
      for (int bit = 0; bit < 8; ++bit) {
        if (uint8_t c = hw.planar_colour(static_cast<uint16_t>(o), bit)) {
          const uint32_t i = 8 * o + bit;
          add(i % row_pixels, i / row_pixels, c);
        }
      }
    }
  }
  out << text;
}

bool write_png(const EmulatedHardware& hw, uint16_t mode, uint16_t bytes_per_row,
               const std::string& path, std::string& error) {
  const Layout layout = layout_of(mode);
  const ScreenSize size = screen_size(mode);
  std::vector<uint8_t> rgb;
  rgb.reserve(size_t{size.width} * size.height * 3);
  for (uint32_t y = 0; y < size.height; ++y) {
    for (uint32_t x = 0; x < size.width; ++x) {
      const Rgb c = rgb_of(layout, screen_colour(hw, layout, bytes_per_row, x, y));
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  }

  declgen::host::ReplacingFile file(path);
  if (!file.stream()) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = size.width;
  image.height = size.height;
  image.format = PNG_FORMAT_RGB;
  errno = 0;
  if (png_image_write_to_stdio(&image, file.stream(), 0, rgb.data(), 0, nullptr) == 0) {
    // A failed write of the stream has left its reason in errno.
    const int err = errno;
    error = "cannot write " + path + ": " +
            (std::ferror(file.stream()) && err != 0 ? std::strerror(err) : image.message);
    png_image_free(&image);
    return false;
  }
  if (const int err = file.commit()) {
    error = "cannot write " + path + ": " + std::strerror(err);
    return false;
  }
  return true;
}

}  // namespace dotline::draw
