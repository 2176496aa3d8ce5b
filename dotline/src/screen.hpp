// What the display shows of video memory: the colour of a pixel found where the display finds it
// in each memory layout. The display calls, the pixel listing of dotline-draw and its pictures all
// read memory through these.
#ifndef DOTLINE_SCREEN_HPP
#define DOTLINE_SCREEN_HPP

#include <cstdint>

#include "dotline/hardware.hpp"
#include "modes.hpp"

namespace dotline::screen {

// CGA memory: two banks of 8 KB, even rows in the first, 80 bytes a row.
inline constexpr uint16_t kCgaBank = 0x2000;
inline constexpr uint16_t kCgaRowBytes = 80;
// Pixels that the four planes hold, whatever the bytes per row.
inline constexpr uint32_t kPlanarPixels = 8 * EmulatedHardware::kSegmentSize;

constexpr int cga_pixels_per_byte(Layout layout) {
  return layout == Layout::kCga4 ? 4 : 8;
}

// The colour of pixel p (0 = leftmost) of the CGA byte at offset.
inline uint8_t cga_colour(const EmulatedHardware& hw, Layout layout, uint16_t offset, int p) {
  const uint8_t byte = hw.cga()[offset];
  if (layout == Layout::kCga4) return (byte >> (6 - 2 * p)) & 3;
  return (byte >> (7 - p)) & 1;
}

// The colour of screen pixel (x, y): in the CGA layouts at 0x2000 * (y mod 2) + 80 * (y / 2) plus
// x / 4 or x / 8; in the planar layout at y * bytes_per_row + x / 8, where a pixel beyond the end
// of the planes has no memory and shows black.
inline uint8_t colour_at(const EmulatedHardware& hw, Layout layout, uint16_t bytes_per_row,
                         uint32_t x, uint32_t y) {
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

}  // namespace dotline::screen

#endif  // DOTLINE_SCREEN_HPP
