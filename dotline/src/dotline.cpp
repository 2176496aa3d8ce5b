// The C entry points: one library instance, bound to the machine of this platform.
#include "dotline.h"

#include "dotline/hardware.hpp"
#include "instance.hpp"
#include "primitives.hpp"

namespace dotline {

namespace {
// Objects at namespace scope, not function statics: no first call has to be guarded, so nothing
// here needs the C++ run-time library and a C program links the static library with its C
// compiler alone. The machine is set up when the program starts (its memory is zero-filled, not
// stored in the library); the instance is initialized at compile time.
EmulatedHardware machine;
constinit Primitives<EmulatedHardware> instance(machine, nullptr);
}  // namespace

Primitives<EmulatedHardware>& library() {
  return instance;
}

EmulatedHardware& hardware() {
  return machine;
}

}  // namespace dotline

using dotline::library;

extern "C" {

void DotlineBindHost(const DotlineHost* host) {
  library().bind(host);
}
void DotlineSetBytesPerRow(uint16_t bytes) {
  library().set_bytes_per_row(bytes);
}
uint16_t DotlineBytesPerRow(void) {
  return library().bytes_per_row();
}

void PutPixel(uint16_t x, uint16_t y, uint16_t colour) {
  library().put_pixel(x, y, colour);
}

void DrawLine(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t colour) {
  library().draw_line(x1, y1, x2, y2, colour);
}

void DrawLineHooked(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t colour) {
  library().draw_line_hooked(x1, y1, x2, y2, colour);
}

void SetGraphicsReg(uint16_t index_and_value) {
  library().set_graphics_reg(index_and_value);
}
void Push8Bytes(uint16_t area) {
  library().push8(area);
}
void Pop8Bytes(uint16_t area) {
  library().pop8(area);
}

}  // extern "C"
