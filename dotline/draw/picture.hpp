// What dotline-draw shows of video memory: the pixel listing and the PNG picture.
#ifndef DOTLINE_DRAW_PICTURE_HPP
#define DOTLINE_DRAW_PICTURE_HPP

#include <cstdint>
#include <ostream>
#include <string>

#include "dotline/hardware.hpp"

namespace dotline::draw {

struct ScreenSize {
  uint16_t width, height;
};

// The visible screen of a video mode: the default clip window and the size of the picture.
ScreenSize screen_size(uint16_t mode);

// One line "X Y C" for every pixel whose colour is not 0, in increasing order of memory offset
// and, within a byte, from the leftmost pixel: the first 16 KB of CGA memory in the CGA modes,
// every offset of the four planes in the planar modes.
void list_pixels(const EmulatedHardware& hw, uint16_t mode, uint16_t bytes_per_row,
                 std::ostream& out);

// Writes the visible screen as an 8-bit RGB PNG. On failure returns false with the reason.
bool write_png(const EmulatedHardware& hw, uint16_t mode, uint16_t bytes_per_row,
               const std::string& path, std::string& error);

}  // namespace dotline::draw

#endif  // DOTLINE_DRAW_PICTURE_HPP
