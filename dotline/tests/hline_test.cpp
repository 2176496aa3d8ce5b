// The emulated display's horizontal-line routine: point for point what the graphics controller
// would make of the line under each function select, written a byte at a time, clipped, and
// leaving every register and latch as it found them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>

#include "hline.hpp"
#include "rig.hpp"

namespace dotline::testing {
namespace {

using Planes = std::array<EmulatedHardware::Segment, 4>;

// The routine as the definition reads, one point at a time.
void reference_hline(Planes& planes, const ClipWindow& clip, uint16_t bytes_per_row, uint16_t y,
                     uint16_t x1, uint16_t x2, uint16_t colour, unsigned function) {
  if (y < clip.top || y > clip.bottom) return;
  const uint32_t from = std::max(std::min(x1, x2), clip.left);
  const uint32_t to = std::min(std::max(x1, x2), clip.right);
  for (uint32_t x = from; x <= to; ++x) {
    const auto offset = static_cast<uint16_t>(uint32_t{y} * bytes_per_row + x / 8);
    const unsigned shift = 7 - x % 8;
    for (int p = 0; p < 4; ++p) {
      uint8_t& byte = planes[p][offset];
      const unsigned old = (byte >> shift) & 1, bit = (colour >> p) & 1;
      const unsigned now = function == 1   ? bit & old
                           : function == 2 ? bit | old
                           : function == 3 ? bit ^ old
                                           : bit;
      byte = static_cast<uint8_t>((byte & ~(1u << shift)) | (now << shift));
    }
  }
}

TEST(HlineTest, EachFunctionPointForPoint) {
  struct Span {
    uint16_t bytes_per_row, y, x1, x2;
    ClipWindow clip;
  };
  constexpr ClipWindow kScreen{0, 0, 639, 479};
  const Span spans[] = {
      {80, 5, 3, 3, kScreen},                         // one point
      {80, 5, 2, 6, kScreen},                         // inside one byte
      {80, 5, 8, 15, kScreen},                        // one whole byte
      {80, 5, 7, 8, kScreen},                         // the ends of two bytes
      {80, 5, 8, 23, kScreen},                        // two whole bytes, no partial one
      {80, 479, 639, 0, kScreen},                     // a whole row, from its right end
      {80, 9, 3, 300, {20, 0, 250, 479}},             // clipped at both ends
      {80, 9, 0, 639, {17, 9, 17, 9}},                // a window of one point
      {80, 9, 100, 50, {60, 0, 70, 479}},             // x1 > x2, clipped
      {80, 10, 0, 639, {0, 11, 639, 479}},            // the row above the window
      {80, 10, 0, 639, {0, 0, 639, 9}},               // the row below it
      {80, 10, 0, 30, {31, 0, 639, 479}},             // left of the window
      {8200, 7, 64000, 65535, {0, 0, 65535, 65535}},  // offsets wrap at 65536
      {40, 199, 0, 319, {0, 0, 319, 199}},            // 40 bytes a row
  };
  std::mt19937 random(7);
  const auto background = std::make_unique<Planes>();
  for (auto& plane : *background) {
    for (uint8_t& byte : plane) byte = static_cast<uint8_t>(random());
  }
  const auto hw = std::make_unique<RecordingHardware>();
  for (const Span& s : spans) {
    for (unsigned function = 0; function < 4; ++function) {
      for (uint16_t colour : {0x0, 0x5, 0xA, 0xF, 0xF6}) {
        SCOPED_TRACE((::testing::Message() << "row " << s.y << " from " << s.x1 << " to " << s.x2
                                           << ", function " << function << ", colour " << colour));
        for (int p = 0; p < 4; ++p) hw->plane(p) = (*background)[p];
        // Rotation, bit mask and map mask at values that would show if they applied.
        hw->outw(kGraphicsPort, static_cast<uint16_t>((function << 3 | 5) << 8 | kGcDataRotate));
        hw->outw(kGraphicsPort, 0x0F00 | kGcBitMask);
        hw->outw(kSequencerPort, 0x0500 | kSeqMapMask);
        auto expected = std::make_unique<Planes>(*background);
        reference_hline(*expected, s.clip, s.bytes_per_row, s.y, s.x1, s.x2, colour, function);
        combine_hline(*hw, s.clip, s.bytes_per_row, s.y, s.x1, s.x2, colour);
        for (int p = 0; p < 4; ++p) ASSERT_TRUE(hw->plane(p) == (*expected)[p]) << "plane " << p;
      }
    }
  }
}

TEST(HlineTest, LeavesRegistersAndLatchesAsTheyWere) {
  const auto machine = std::make_unique<RecordingHardware>();
  RecordingHardware& hw = *machine;
  hw.plane(2)[7] = 0x3C;
  hw.outw(kGraphicsPort, 0x1B00 | kGcDataRotate);
  hw.outw(kGraphicsPort, 0x0200 | kGcReadMap);
  hw.outw(kGraphicsPort, 0x4200 | kGcBitMask);
  hw.outw(kSequencerPort, 0x0900 | kSeqMapMask);
  hw.peek(kPlanarSegment, 7);  // latches loaded
  hw.log.clear();
  std::array<uint8_t, 16> graphics;
  std::array<uint8_t, 8> sequencer;
  for (uint8_t i = 0; i < 16; ++i) graphics[i] = hw.graphics(i);
  for (uint8_t i = 0; i < 8; ++i) sequencer[i] = hw.sequencer(i);

  combine_hline(hw, {0, 0, 639, 479}, 80, 0, 0, 639, 15);
  EXPECT_TRUE(hw.log.empty()) << "no access through the controller";
  for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(hw.graphics(i), graphics[i]) << "GC " << int{i};
  for (uint8_t i = 0; i < 8; ++i) EXPECT_EQ(hw.sequencer(i), sequencer[i]) << "SEQ " << int{i};
  EXPECT_EQ(hw.latch(2), 0x3C);
  EXPECT_EQ(hw.plane(2)[7], 0xC3) << "XORed with 15";
}

}  // namespace
}  // namespace dotline::testing
