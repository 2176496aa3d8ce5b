// The display modes: for each BIOS video mode, the screen, the memory layout, the colours and the
// plotter. The library, the display calls, the pictures and the pixel listing all ask this table,
// so that adding a mode is one row here and, where it needs one, a plotter.
#ifndef DOTLINE_MODES_HPP
#define DOTLINE_MODES_HPP

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace dotline {

// How video memory holds the pixels of a mode.
enum class Layout : uint8_t {
  kCga4,   // segment 0xB800, 2 bits a pixel, 4 pixels a byte, rows in two 8 KB banks
  kCga2,   // segment 0xB800, 1 bit a pixel, 8 pixels a byte, rows in two 8 KB banks
  kPlanar  // segment 0xA000, 1 bit a pixel in each of 4 planes, bytes per row the library's
};

// How the library plots a point in a mode.
enum class Plotter : uint8_t {
  kCga4,
  kCga2,
  kPlanar,
  kPlanarFolding  // planar, the colour folded first when the EGA has 64 KB of memory
};

struct Rgb {
  uint8_t r, g, b;
};

// The standard 16 colours.
inline constexpr Rgb kPalette16[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
// CGA palette 1, high intensity: black, light cyan, light magenta, white.
inline constexpr Rgb kPaletteCga4[4] = {kPalette16[0], kPalette16[11], kPalette16[13],
                                        kPalette16[15]};
inline constexpr Rgb kPaletteCga2[2] = {kPalette16[0], kPalette16[15]};

struct Mode {
  uint16_t last;  // the row covers the modes after the previous row's last, up to this one
  uint16_t width, height;
  Layout layout;
  uint8_t colours;
  const Rgb* palette;  // the colours shown for the pixel values 0 to colours - 1
  Plotter plotter;
};

// The rows in increasing order of mode; the last one covers every mode up to 65535. The classes
// change at modes 6 and 13, and the folding starts at 15; each size is that of the graphics mode
// of its row (the text and reserved modes among them draw as that mode does).
inline constexpr Mode kModes[] = {
    {5, 320, 200, Layout::kCga4, 4, kPaletteCga4, Plotter::kCga4},
    {12, 640, 200, Layout::kCga2, 2, kPaletteCga2, Plotter::kCga2},
    {13, 320, 200, Layout::kPlanar, 16, kPalette16, Plotter::kPlanar},
    {14, 640, 200, Layout::kPlanar, 16, kPalette16, Plotter::kPlanar},
    {16, 640, 350, Layout::kPlanar, 16, kPalette16, Plotter::kPlanarFolding},
    {0xFFFF, 640, 480, Layout::kPlanar, 16, kPalette16, Plotter::kPlanarFolding},
};

constexpr const Mode& mode_of(uint16_t mode) {
  const Mode* row = kModes;
  while (mode > row->last) ++row;
  return *row;
}

constexpr bool rows_in_order() {
  for (size_t i = 1; i < std::size(kModes); ++i) {
    if (kModes[i].last <= kModes[i - 1].last) return false;
  }
  return kModes[std::size(kModes) - 1].last == 0xFFFF;
}
static_assert(rows_in_order(), "rows in increasing order, the last one up to mode 65535");

}  // namespace dotline

#endif  // DOTLINE_MODES_HPP
