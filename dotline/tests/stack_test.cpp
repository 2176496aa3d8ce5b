// Push8Bytes and Pop8Bytes on the emulated stack segment.
#include <gtest/gtest.h>

#include <array>

#include "rig.hpp"

namespace dotline::testing {
namespace {

using StackTest = Rig;

// The cast wraps each index at 64 KB, so a block at 0xFFFC continues at 0x0000.
std::array<uint8_t, 8> bytes_at(const EmulatedHardware::Segment& stack, uint16_t offset) {
  std::array<uint8_t, 8> bytes;
  for (uint16_t i = 0; i < 8; ++i) bytes[i] = stack[static_cast<uint16_t>(offset + i)];
  return bytes;
}

void put(EmulatedHardware::Segment& stack, uint16_t offset, std::array<uint8_t, 8> bytes) {
  for (uint16_t i = 0; i < 8; ++i) stack[static_cast<uint16_t>(offset + i)] = bytes[i];
}

TEST_F(StackTest, PushedBytesComeBackLastInFirstOut) {
  const std::array<uint8_t, 8> a = {1, 2, 3, 4, 5, 6, 7, 8}, b = {9, 10, 11, 12, 13, 14, 15, 16};
  hw->stack_pointer() = 0x0100;
  put(hw->stack(), 0x0200, a);
  put(hw->stack(), 0x0300, b);

  // Push lowers the stack pointer by 8 and copies the area there: 0x0100 - 8 = 0x00F8.
  lib->push8(0x0200);
  EXPECT_EQ(hw->stack_pointer(), 0x00F8);
  EXPECT_EQ(bytes_at(hw->stack(), 0x00F8), a) << "same byte order, on top";
  EXPECT_EQ(bytes_at(hw->stack(), 0x0200), a) << "a copy";
  lib->push8(0x0300);
  EXPECT_EQ(hw->stack_pointer(), 0x00F0);

  lib->pop8(0x0400);
  EXPECT_EQ(bytes_at(hw->stack(), 0x0400), b);
  lib->pop8(0x0408);
  EXPECT_EQ(bytes_at(hw->stack(), 0x0408), a);
  EXPECT_EQ(hw->stack_pointer(), 0x0100);
}

TEST_F(StackTest, OffsetsWrapAndOverlapsCopyTheOriginalBytes) {
  const std::array<uint8_t, 8> a = {1, 2, 3, 4, 5, 6, 7, 8};
  hw->stack_pointer() = 0x0004;
  put(hw->stack(), 0xFFFE, a);  // the area itself wraps
  // 0x0004 - 8 wraps to 0xFFFC, two bytes below the source, so copying from the last byte down
  // would overwrite bytes not yet read.
  lib->push8(0xFFFE);
  EXPECT_EQ(hw->stack_pointer(), 0xFFFC);
  EXPECT_EQ(bytes_at(hw->stack(), 0xFFFC), a);

  // Here the target lies four bytes above the source, and the opposite order fails: copying
  // upwards would yield 1 2 3 4 1 2 3 4.
  lib->pop8(0x0000);  // the area overlaps the bytes being popped
  EXPECT_EQ(bytes_at(hw->stack(), 0x0000), a);
  EXPECT_EQ(hw->stack_pointer(), 0x0004);

  put(hw->stack(), 0x0104, a);
  hw->stack_pointer() = 0x010C;
  // The stack pointer drops to 0x0104, the area's own offset, so the bytes must survive being
  // copied onto themselves.
  lib->push8(0x0104);  // lands on top of the area's own first half
  EXPECT_EQ(bytes_at(hw->stack(), 0x0104), a);
  // Set anew so that the pop does not depend on the push before it.
  hw->stack_pointer() = 0x0100;
  put(hw->stack(), 0x0100, a);
  lib->pop8(0x0104);
  EXPECT_EQ(bytes_at(hw->stack(), 0x0104), a);
}

}  // namespace
}  // namespace dotline::testing
