// The C entry points drive the machine behind dotline::hardware(), through the host they are
// bound to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dotline-display.h"
#include "dotline.h"
#include "dotline/hardware.hpp"

namespace {

// Drives the C entry points against the shared emulated hardware and checks the planes, registers,
// CGA memory and stack they leave. The host's two routines log themselves as text in calls, which
// the test clears first and later compares for order and arguments.
std::vector<std::string> calls;
void hline(uint16_t y, uint16_t x1, uint16_t x2, uint16_t colour) {
  calls.push_back("hline " + std::to_string(y) + ' ' + std::to_string(x1) + ' ' +
                  std::to_string(x2) + ' ' + std::to_string(colour));
}
void hook() {
  calls.push_back("hook");
}

TEST(CEntries, DrawThroughTheBoundHost) {
  dotline::EmulatedHardware& hw = dotline::hardware();
  hw.power_on();
  calls.clear();
  uint16_t left = 0, top = 0, right = 639, bottom = 479, mode = 14;
  const DotlineHost host = {&left, &top, &right, &bottom, &mode, &hline, &hook};
  DotlineBindHost(&host);
  DotlineSetBytesPerRow(40);
  EXPECT_EQ(DotlineBytesPerRow(), 40);

  // With 40 bytes per row, x 9 and y 2 give offset 2 * 40 + 9 / 8 = 81 and bit 0x80 >> 1 = 0x40.
  PutPixel(9, 2, 1);
  EXPECT_EQ(hw.plane(0)[81], 0x40);
  SetGraphicsReg(0x1803);
  EXPECT_EQ(hw.graphics(dotline::kGcDataRotate), 0x18);
  DrawLine(0, 0, 1, 1, 2);
  EXPECT_EQ(hw.plane(1)[0], 0x80);
  EXPECT_EQ(hw.plane(1)[40], 0x40);
  EXPECT_EQ(hw.graphics(dotline::kGcDataRotate), 0);
  DrawLineHooked(5, 7, 1, 7, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"hook", "hline 7 5 1 3"}));

  mode = 4;  // the library reads the host's variables at every call
  right = 2;
  // x 3 is past the new right edge and is clipped; x 2 stores 3 << 2 = 0x0C.
  PutPixel(3, 0, 3);
  PutPixel(2, 0, 3);
  EXPECT_EQ(hw.cga()[0], 0x0C);

  hw.stack_pointer() = 0x0800;
  for (uint16_t i = 0; i < 8; ++i) hw.stack()[0x0100 + i] = static_cast<uint8_t>(i + 1);
  // The push lowers the stack pointer by 8 to 0x07F8; the pop raises it again.
  Push8Bytes(0x0100);
  Pop8Bytes(0x0200);
  EXPECT_EQ(hw.stack_pointer(), 0x0800);
  EXPECT_EQ(hw.stack()[0x07F8], 1);
  EXPECT_EQ(hw.stack()[0x0207], 8);

  DotlineBindHost(nullptr);  // unbound: every variable 0, no routines
  hw.power_on();
  DrawLineHooked(0, 0, 1, 0, 3);
  EXPECT_EQ(hw.cga()[0], 0xC0) << "mode 0 with the window (0, 0)-(0, 0)";
  EXPECT_EQ(calls.size(), 2u);
  DotlineSetBytesPerRow(80);
}

// The display's horizontal-line routine, bound as the host's: the bound host's clip window and
// the library's bytes per row, and the function select stays in force for the library's next
// line.
TEST(CEntries, DisplayHlineAsTheHostsRoutine) {
  dotline::EmulatedHardware& hw = dotline::hardware();
  hw.power_on();
  uint16_t left = 4, top = 0, right = 19, bottom = 479, mode = 18;
  const DotlineHost host = {&left, &top, &right, &bottom, &mode, DotlineDisplayHline, nullptr};
  DotlineBindHost(&host);
  DotlineSetBytesPerRow(40);
  SetGraphicsReg(0x1803);
  DrawLine(0, 2, 30, 2, 9);  // x 4 to 19 of row 2, at offsets 80 to 82
  DrawLine(30, 2, 0, 2, 1);  // XOR again: colour 8 stays
  EXPECT_EQ(hw.plane(3)[80], 0x0F);
  EXPECT_EQ(hw.plane(3)[81], 0xFF);
  EXPECT_EQ(hw.plane(3)[82], 0xF0);
  EXPECT_EQ(hw.plane(0)[81], 0x00);
  EXPECT_EQ(hw.graphics(dotline::kGcDataRotate), 0x18);
  DrawLine(5, 2, 5, 3, 9);  // point by point, XOR: (5, 2) becomes 1; then reset
  EXPECT_EQ(DotlineDisplayPixel(5, 2), 1);
  EXPECT_EQ(hw.graphics(dotline::kGcDataRotate), 0);
  DotlineSetBytesPerRow(80);
  DotlineBindHost(nullptr);
}

}  // namespace
