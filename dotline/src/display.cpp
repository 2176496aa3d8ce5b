// The C calls of the emulated display: reset it, set its EGA memory, read back what it shows.
#include "dotline-display.h"

#include "dotline/hardware.hpp"
#include "instance.hpp"
#include "screen.hpp"

namespace {

// Each query reads the host's video mode afresh, so size, colours and pixels follow a mode change
// at once; power-on and the EGA setting touch only the emulated machine.
dotline::screen::Size current_size() {
  return dotline::screen::size_of(dotline::library().video_mode());
}

}  // namespace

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

uint16_t DotlineDisplayWidth(void) {
  return current_size().width;
}

uint16_t DotlineDisplayHeight(void) {
  return current_size().height;
}

int DotlineDisplayColours(void) {
  return dotline::screen::colours(dotline::screen::layout_of(dotline::library().video_mode()));
}

int DotlineDisplayPixel(uint16_t x, uint16_t y) {
  const dotline::Primitives<dotline::EmulatedHardware>& library = dotline::library();
  const uint16_t mode = library.video_mode();
  const dotline::screen::Size size = dotline::screen::size_of(mode);
  // Coordinates are unsigned, so a caller's -1 arrives as 65535 and fails here too.
  if (x >= size.width || y >= size.height) return -1;
  return dotline::screen::colour_at(dotline::hardware(), dotline::screen::layout_of(mode),
                                    library.bytes_per_row(), x, y);
}

}  // extern "C"
