// The C calls of the emulated display: reset it, set its EGA memory, draw a horizontal line as a
// host would, read back what it shows.
#include "dotline-display.h"

#include "dotline/hardware.hpp"
#include "hline.hpp"
#include "instance.hpp"
#include "modes.hpp"
#include "screen.hpp"

namespace dotline {

const Mode& current_mode() {
  return mode_of(library().video_mode());
}

}  // namespace dotline

extern "C" {

void DotlineDisplayPowerOn(void) {
  dotline::hardware().power_on();
}

int DotlineDisplaySetEgaMemory(uint16_t kilobytes) {
  if (kilobytes == 0 || kilobytes > 256 || kilobytes % 64 != 0) return -1;
  uint8_t& info = dotline::hardware().bios(dotline::kEgaInfoOffset);
  // Bits 5-6 take the number of 64 KB units less one: 64 gives 0x00, 192 gives 0x40. The library
  // keeps what it first reads, so a later call no longer changes how it draws.
  info = static_cast<uint8_t>((info & ~0x60) | ((kilobytes / 64 - 1) << 5));
  return 0;
}

void DotlineDisplayHline(uint16_t y, uint16_t x1, uint16_t x2, uint16_t colour) {
  const dotline::Primitives<dotline::EmulatedHardware>& library = dotline::library();
  dotline::combine_hline(dotline::hardware(), library.clip(), library.bytes_per_row(), y, x1, x2,
                         colour);
}

uint16_t DotlineDisplayWidth(void) {
  return dotline::current_mode().width;
}

uint16_t DotlineDisplayHeight(void) {
  return dotline::current_mode().height;
}

int DotlineDisplayColours(void) {
  return dotline::current_mode().colours;
}

int DotlineDisplayPixel(uint16_t x, uint16_t y) {
  const dotline::Mode& mode = dotline::current_mode();
  if (x >= mode.width || y >= mode.height) return -1;
  return dotline::screen::colour_at(dotline::hardware(), mode.layout,
                                    dotline::library().bytes_per_row(), x, y);
}

}  // extern "C"
