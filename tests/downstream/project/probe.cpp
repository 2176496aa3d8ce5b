/*
 * Finds a pixel's byte and bit from the library's current row width, then reads its colour from
 * the emulated planes.
 */
#include "probe.h"

#include "dotline.h"
#include "dotline/hardware.hpp"

unsigned planar_pixel(unsigned x, unsigned y) {
  // With 80 bytes per row, pixel (20, 25) is at byte 25 * 80 + 2 = 2002, bit index 4.
  const unsigned offset = y * DotlineBytesPerRow() + x / 8;
  return dotline::hardware().planar_colour(static_cast<uint16_t>(offset), static_cast<int>(x % 8));
}
