// What dotline-draw lists of video memory. (The picture is the display's own:
// DotlineDisplayWritePng.)
#ifndef DOTLINE_DRAW_PICTURE_HPP
#define DOTLINE_DRAW_PICTURE_HPP

#include <cstdint>
#include <ostream>

#include "dotline/hardware.hpp"

namespace dotline::draw {

// One line "X Y C" for every pixel whose colour is not 0, in increasing order of memory offset
// and, within a byte, from the leftmost pixel: the first 16 KB of CGA memory in the CGA modes,
// every offset of the four planes in the planar modes.
void list_pixels(const EmulatedHardware& hw, uint16_t mode, uint16_t bytes_per_row,
                 std::ostream& out);

}  // namespace dotline::draw

#endif  // DOTLINE_DRAW_PICTURE_HPP
