// The emulation has to behave like the hardware wherever the library relies on it, or the pixel
// tests prove nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "dotline/hardware.hpp"

namespace dotline {
namespace {

// Exercises the emulated planes, latches, ports and memory map directly, without the drawing
// library. Each test makes its own hardware object, sets registers through the ports, and then
// compares plane bytes, latches or registers with values worked out by hand. These four bytes
// differ from one another, so a mixed-up plane or latch shows.
constexpr std::array<uint8_t, 4> kPlanes = {0x3C, 0xA5, 0x0F, 0xF0};

// The expected planes follow from kPlanes as latches. In "all together", plane 1 gives 0xA5 ^ 0xFF
// = 0x5A; bit mask 0x81 keeps none of its set bits and takes 0x24 from the latch, while map mask
// 0x0A leaves planes 0 and 2 untouched.
struct WriteCase {
  const char* what;
  uint8_t data_rotate;  // GC 3
  uint8_t bit_mask;     // GC 8
  uint8_t map_mask;     // sequencer 2
  uint8_t cpu_byte;
  std::array<uint8_t, 4> planes;  // after the write
};

TEST(EmulatedHardware, WriteModeZeroCombinesCpuByteWithLatches) {
  const WriteCase cases[] = {
      {"replace", 0x00, 0xFF, 0x0F, 0x5A, {0x5A, 0x5A, 0x5A, 0x5A}},
      {"and", 0x08, 0xFF, 0x0F, 0xF0, {0x30, 0xA0, 0x00, 0xF0}},
      {"or", 0x10, 0xFF, 0x0F, 0x0F, {0x3F, 0xAF, 0x0F, 0xFF}},
      {"xor", 0x18, 0xFF, 0x0F, 0xFF, {0xC3, 0x5A, 0xF0, 0x0F}},
      {"rotate 3", 0x03, 0xFF, 0x0F, 0x01, {0x20, 0x20, 0x20, 0x20}},
      {"rotate 7", 0x07, 0xFF, 0x0F, 0x01, {0x02, 0x02, 0x02, 0x02}},
      {"xor after rotate 1", 0x19, 0xFF, 0x0F, 0x03, {0xBD, 0x24, 0x8E, 0x71}},
      {"bit mask keeps latch bits", 0x00, 0x0F, 0x0F, 0x00, {0x30, 0xA0, 0x00, 0xF0}},
      {"map mask skips planes", 0x00, 0xFF, 0x05, 0x00, {0x00, 0xA5, 0x00, 0xF0}},
      {"all together", 0x18, 0x81, 0x0A, 0xFF, {0x3C, 0x24, 0x0F, 0x71}},
      {"unused rotate bits", 0xE0, 0xFF, 0x0F, 0x5A, {0x5A, 0x5A, 0x5A, 0x5A}},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto hw = std::make_unique<EmulatedHardware>();
    for (int p = 0; p < 4; ++p) hw->plane(p)[0x1234] = kPlanes[p];
    // A word written to the port carries the register index in its low byte and the value in its
    // high byte.
    hw->outw(kGraphicsPort, static_cast<uint16_t>(c.data_rotate << 8 | kGcDataRotate));
    hw->outw(kGraphicsPort, static_cast<uint16_t>(c.bit_mask << 8 | kGcBitMask));
    hw->outw(kSequencerPort, static_cast<uint16_t>(c.map_mask << 8 | kSeqMapMask));
    // The read fills the latches from this offset. Without it the write would combine the CPU byte
    // with whatever the latches held before.
    hw->peek(kPlanarSegment, 0x1234);
    hw->poke(kPlanarSegment, 0x1234, c.cpu_byte);
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(hw->plane(p)[0x1234], c.planes[p]) << "plane " << p;
      EXPECT_EQ(hw->latch(p), kPlanes[p]) << "a write leaves the latches alone";
    }
  }
}

TEST(EmulatedHardware, ReadLoadsAllLatchesAndReturnsTheSelectedPlane) {
  auto hw = std::make_unique<EmulatedHardware>();
  for (int p = 0; p < 4; ++p) hw->plane(p)[0xFFFF] = kPlanes[p];
  EXPECT_EQ(hw->peek(kPlanarSegment, 0xFFFF), kPlanes[0]);
  hw->outw(kGraphicsPort, 0x0204);  // read map select: plane 2
  EXPECT_EQ(hw->peek(kPlanarSegment, 0xFFFF), kPlanes[2]);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(hw->latch(p), kPlanes[p]);

  // With the bit mask 0 a write stores the latches: bytes loaded at one offset land at another.
  hw->outw(kGraphicsPort, 0x0008);
  // The map mask is still at its power-on value 0x0F, so all four planes take their latch, and the
  // CPU byte 0xFF leaves no trace.
  hw->poke(kPlanarSegment, 0x0000, 0xFF);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(hw->plane(p)[0x0000], kPlanes[p]);
}

TEST(EmulatedHardware, PortsTakeIndexThenValue) {
  auto hw = std::make_unique<EmulatedHardware>();
  hw->outw(kGraphicsPort, 0x1803);
  EXPECT_EQ(hw->graphics(kGcDataRotate), 0x18);
  hw->outb(kGraphicsPort + 1, 0x07);  // the index stays selected
  EXPECT_EQ(hw->graphics(kGcDataRotate), 0x07);
  for (uint8_t reg : {0, 1, 5}) {
    hw->outw(kGraphicsPort, static_cast<uint16_t>(0xA500 | reg));
    EXPECT_EQ(hw->graphics(reg), 0xA5) << "kept, without effect";
  }
  hw->outw(kSequencerPort, 0xFF02);
  EXPECT_EQ(hw->sequencer(kSeqMapMask), 0x0F) << "the map mask has four bits";
  hw->outw(0x3D4, 0x1803);  // a port the emulation does not decode
  EXPECT_EQ(hw->graphics(kGcDataRotate), 0x07);
}

TEST(EmulatedHardware, PowerOnStateAndMemoryMap) {
  auto hw = std::make_unique<EmulatedHardware>();
  EXPECT_EQ(hw->peek(kBiosDataSegment, kEgaInfoOffset), 0x60);
  hw->poke(kCgaSegment, 0xFFFF, 0x12);  // flat 64 KB, no repetition
  EXPECT_EQ(hw->cga()[0xFFFF], 0x12);
  EXPECT_EQ(hw->cga()[0x7FFF], 0x00);
  // A write to an unmapped segment is dropped, and a read there gives 0xFF.
  hw->poke(0x5000, 0x0000, 0x12);
  EXPECT_EQ(hw->peek(0x5000, 0x0000), 0xFF) << "unmapped segment";

  // Moves a plane, a latch and four registers away from their power-on values, so the checks after
  // the second power_on cannot pass on state that was never changed. The peek is what puts 0x55
  // into latch 3.
  hw->plane(3)[7] = 0x55;
  hw->peek(kPlanarSegment, 7);
  hw->outw(kGraphicsPort, 0x1803);
  hw->outw(kGraphicsPort, 0x0F08);
  hw->outw(kGraphicsPort, 0x0304);
  hw->outw(kSequencerPort, 0x0302);
  hw->power_on();
  EXPECT_EQ(hw->plane(3)[7], 0);
  EXPECT_EQ(hw->cga()[0xFFFF], 0);
  EXPECT_EQ(hw->latch(3), 0);
  EXPECT_EQ(hw->graphics(kGcDataRotate), 0);
  EXPECT_EQ(hw->graphics(kGcReadMap), 0);
  EXPECT_EQ(hw->graphics(kGcBitMask), 0xFF);
  EXPECT_EQ(hw->sequencer(kSeqMapMask), 0x0F);
  EXPECT_EQ(hw->peek(kBiosDataSegment, kEgaInfoOffset), 0x60) << "not video memory";
}

}  // namespace
}  // namespace dotline
