// The horizontal-line routine of the emulated display, which a host binds as its own
// (DotlineDisplayHline): it combines the line with the planes as the graphics controller combines
// a program's writes, by the function select in force, and leaves every register as it was.
#ifndef DOTLINE_HLINE_HPP
#define DOTLINE_HLINE_HPP

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dotline/hardware.hpp"

namespace dotline {

struct ClipWindow {
  uint16_t left, top, right, bottom;  // inclusive, compared unsigned
};

namespace detail {

// What one plane's bits under the line become: colour bit OP old bit, for the colour bit of the
// plane and the function select. With the bit fixed, each function is one of four edits.
enum class Edit : uint8_t { kKeep, kClear, kSet, kToggle };

constexpr Edit plane_edit(unsigned function, bool colour_bit) {
  switch (function) {
    case 1:  // AND
      return colour_bit ? Edit::kKeep : Edit::kClear;
    case 2:  // OR
      return colour_bit ? Edit::kSet : Edit::kKeep;
    case 3:  // XOR
      return colour_bit ? Edit::kToggle : Edit::kKeep;
    default:  // replace
      return colour_bit ? Edit::kSet : Edit::kClear;
  }
}

inline void edit_byte(uint8_t& byte, Edit edit, uint8_t mask) {
  switch (edit) {
    case Edit::kKeep:
      break;
    case Edit::kClear:
      byte = static_cast<uint8_t>(byte & ~mask);
      break;
    case Edit::kSet:
      byte = static_cast<uint8_t>(byte | mask);
      break;
    case Edit::kToggle:
      byte = static_cast<uint8_t>(byte ^ mask);
      break;
  }
}

// The whole bytes [from, from + count) of a plane, wrapping at the end of the segment.
inline void edit_run(EmulatedHardware::Segment& plane, Edit edit, uint16_t from, uint32_t count) {
  while (count > 0) {
    const uint32_t n = std::min<uint32_t>(count, EmulatedHardware::kSegmentSize - from);
    uint8_t* bytes = plane.data() + from;
    switch (edit) {
      case Edit::kKeep:
        break;
      case Edit::kClear:
        std::memset(bytes, 0x00, n);
        break;
      case Edit::kSet:
        std::memset(bytes, 0xFF, n);
        break;
      case Edit::kToggle:
        for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
        break;
    }
    count -= n;
    from = static_cast<uint16_t>(from + n);
  }
}

}  // namespace detail

// Draws the points from min(x1, x2) to max(x1, x2) of row y that lie in the clip window. Each
// point of plane p becomes (bit p of colour) OP (its old bit), OP the function select of graphics
// controller register 3 (replace, AND, OR, XOR); the rotate count, the bit mask and the map mask do
// not apply, and the colour is not folded. The planes are written directly, a byte at a time, so
// the registers and latches stay as they were. The point (x, y) is bit x mod 8 of the byte at
// y * bytes_per_row + x / 8, in 16-bit arithmetic, as the library addresses it.
inline void combine_hline(EmulatedHardware& hw, const ClipWindow& clip, uint16_t bytes_per_row,
                          uint16_t y, uint16_t x1, uint16_t x2, uint16_t colour) {
  if (y < clip.top || y > clip.bottom) return;
  const uint16_t from = std::max(std::min(x1, x2), clip.left);
  const uint16_t to = std::min(std::max(x1, x2), clip.right);
  if (from > to) return;

  const unsigned function = (hw.graphics(kGcDataRotate) >> 3) & 3;
  const auto row = static_cast<uint16_t>(y * bytes_per_row);
  const auto first = static_cast<uint16_t>(row + from / 8);
  const auto last = static_cast<uint16_t>(row + to / 8);
  const uint32_t bytes = to / 8 - from / 8 + 1u;
  const auto head = static_cast<uint8_t>(0xFFu >> (from % 8));
  const auto tail = static_cast<uint8_t>(0xFFu << (7 - to % 8));
  for (int p = 0; p < 4; ++p) {
    const detail::Edit edit = detail::plane_edit(function, (colour >> p) & 1);
    if (edit == detail::Edit::kKeep) continue;
    EmulatedHardware::Segment& plane = hw.plane(p);
    if (bytes == 1) {
      detail::edit_byte(plane[first], edit, head & tail);
      continue;
    }
    detail::edit_byte(plane[first], edit, head);
    detail::edit_run(plane, edit, static_cast<uint16_t>(first + 1), bytes - 2);
    detail::edit_byte(plane[last], edit, tail);
  }
}

}  // namespace dotline

#endif  // DOTLINE_HLINE_HPP
