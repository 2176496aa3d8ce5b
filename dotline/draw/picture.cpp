/*
 * Walks video memory by offset and converts each non-zero pixel back to screen coordinates, with
 * separate arithmetic for the CGA and planar layouts. The text is gathered in one string and
 * written to the stream once, at the end.
 */
#include "picture.hpp"

#include <string>

#include "modes.hpp"
#include "screen.hpp"

namespace dotline::draw {

void list_pixels(const EmulatedHardware& hw, uint16_t mode, uint16_t bytes_per_row,
                 std::ostream& out) {
  using namespace dotline::screen;
  const Layout layout = mode_of(mode).layout;
  std::string text;
  auto add = [&text](uint32_t x, uint32_t y, unsigned colour) {
    text += std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(colour) + '\n';
  };
  if (layout != Layout::kPlanar) {
    const int per_byte = cga_pixels_per_byte(layout);
    for (uint16_t o = 0; o < 2 * kCgaBank; ++o) {
      // The first bank holds the even rows and the second the odd ones, so all even rows are
      // listed first; bank 1, row 1 is y = 3.
      const uint32_t bank = o / kCgaBank, row = (o % kCgaBank) / kCgaRowBytes;
      const uint32_t column = (o % kCgaBank) % kCgaRowBytes;
      for (int p = 0; p < per_byte; ++p) {
        if (uint8_t c = cga_colour(hw, layout, o, p)) add(per_byte * column + p, 2 * row + bank, c);
      }
    }
  } else {
    // Must not be 0, as it divides below. With 80 bytes per row, offset 81, bit 2 is pixel 650, so
    // x = 10, y = 1.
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

}  // namespace dotline::draw
