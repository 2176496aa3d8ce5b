// PutPixel through the emulated hardware: clipping, the CGA layouts, the planar pixel sequence,
// colour folding and the registers it leaves behind.
#include <gtest/gtest.h>

#include <vector>

#include "rig.hpp"

namespace dotline::testing {
namespace {

using PutPixelTest = Rig;

// The window is inclusive on all four sides: with x from 10 to 30, x 30 draws and x 31 does not.
// The table crosses each bound alone and tries two corners, in two CGA modes and two planar ones.
TEST_F(PutPixelTest, DrawsOnEveryClipBoundAndNotOneStepOutside) {
  struct Case {
    uint16_t x, y;
    bool drawn;
  };
  const Case cases[] = {
      {10, 25, true}, {9, 25, false},  {30, 25, true}, {31, 25, false},
      {20, 20, true}, {20, 19, false}, {20, 40, true}, {20, 41, false},
      {10, 20, true}, {30, 40, true},  {9, 19, false}, {31, 41, false},
  };
  for (uint16_t m : {4, 6, 14, 18}) {
    for (const Case& c : cases) {
      SCOPED_TRACE((::testing::Message() << "mode " << m << " at " << Point{c.x, c.y}));
      set_mode(m);
      // Has to follow set_mode, which resets the window to the full screen.
      set_clip(10, 20, 30, 40);
      lib->put_pixel(c.x, c.y, 1);
      EXPECT_EQ(colour_at(c.x, c.y), c.drawn ? 1 : 0);
      EXPECT_EQ(lit().size(), c.drawn ? 1u : 0u);
    }
  }
}

// Coordinates are 16-bit words, so -1 arrives as 65535. An empty log means that clipping comes
// before any access, even the BIOS read of mode 18.
TEST_F(PutPixelTest, NegativeCoordinatesAreOutsideTheWindow) {
  for (uint16_t m : {4, 6, 18}) {
    set_mode(m);
    lib->put_pixel(static_cast<uint16_t>(-1), 0, 3);
    lib->put_pixel(static_cast<uint16_t>(-8), 5, 3);
    lib->put_pixel(5, static_cast<uint16_t>(-1), 3);
    EXPECT_TRUE(hw->log.empty()) << "mode " << m;
  }
}

TEST_F(PutPixelTest, CgaLayouts) {
  struct Case {
    uint16_t mode, x, y, colour;
    uint16_t offset;
    uint8_t byte;
  };
  // Mode 6 at (9, 3): the odd row selects the bank at 0x2000, 3 / 2 = 1 row of 80 bytes plus 9 / 8
  // = 1 gives 0x2051, and bit 7 - 1 = 6 is 0x40.
  const Case cases[] = {
      {4, 1, 0, 3, 0x0000, 0x30},  // bits 5-4
      {4, 1, 1, 3, 0x2000, 0x30},  // odd row: second bank
      {4, 3, 0, 2, 0x0000, 0x02},     {4, 4, 0, 1, 0x0001, 0x40},
      {4, 0, 2, 1, 0x0050, 0x40},     {4, 319, 199, 3, 0x2000 + 99 * 80 + 79, 0x03},
      {5, 2, 0, 0x107, 0x0000, 0x0C},  // low 2 bits of the low byte
      {4, 0, 256, 3, 0x0000, 0xC0},    // 8-bit row arithmetic: row 256 is row 0
      {4, 0, 257, 3, 0x2000, 0xC0},   {6, 0, 0, 1, 0x0000, 0x80},
      {6, 9, 3, 1, 0x2051, 0x40},     {12, 639, 198, 1, 99 * 80 + 79, 0x01},
      {6, 1, 0, 2, 0x0000, 0x00},  // bit 0 of the colour only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((::testing::Message() << "mode " << c.mode << " at " << Point{c.x, c.y}));
    set_mode(c.mode);
    // Reaches below the 200 screen rows, so that rows 256 and 257 pass the clip and get to the
    // address arithmetic.
    set_clip(0, 0, 639, 299);
    lib->put_pixel(c.x, c.y, c.colour);
    // Compares the whole segment, so a stray write to the other bank fails too.
    for (uint32_t o = 0; o < EmulatedHardware::kSegmentSize; ++o) {
      ASSERT_EQ(hw->cga()[o], o == c.offset ? c.byte : 0) << "offset " << o;
    }
  }
}

TEST_F(PutPixelTest, CgaPixelLeavesTheRestOfItsByte) {
  set_mode(4);
  hw->cga()[0x2000] = 0xFF;
  // Colour 0 must clear bits 5-4, 0xFF becoming 0xCF; merging by OR alone would leave 0xFF.
  lib->put_pixel(1, 1, 0);
  EXPECT_EQ(hw->cga()[0x2000], 0xCF);
  set_mode(6);
  hw->cga()[0x0000] = 0x00;
  lib->put_pixel(7, 0, 1);
  lib->put_pixel(0, 0, 1);
  EXPECT_EQ(hw->cga()[0x0000], 0x81);
}

TEST_F(PutPixelTest, PlanarPixelSequence) {
  for (int p = 0; p < 4; ++p) hw->plane(p)[161] = 0x5A;  // seven neighbours of colour 15 or 0
  lib->put_pixel(10, 2, 0x105);
  // The low byte of an output word is the register index, the high byte its value. The first write
  // clears the pixel in all planes and the second sets it in the planes of the colour; the read
  // before each loads the latches that preserve the seven masked pixels. The last three outputs
  // restore the registers.
  const std::vector<Access> expected = {
      peek(kBiosDataSegment, kEgaInfoOffset),  // mode 18 asks for the EGA memory once
      out(kGraphicsPort, 0x2008),              // bit mask: x mod 8 = 2
      out(kSequencerPort, 0xFF02),
      peek(kPlanarSegment, 161),  // 2 x 80 + 10 / 8
      poke(kPlanarSegment, 161, 0x00),
      out(kSequencerPort, 0x0502),
      peek(kPlanarSegment, 161),
      poke(kPlanarSegment, 161, 0xFF),
      out(kSequencerPort, 0xFF02),
      out(kGraphicsPort, 0x0003),
      out(kGraphicsPort, 0xFF08),
  };
  EXPECT_EQ(hw->log, expected);
  const uint8_t planes[4] = {0x7A, 0x5A, 0x7A, 0x5A};  // colour 5: planes 0 and 2
  for (int p = 0; p < 4; ++p) EXPECT_EQ(hw->plane(p)[161], planes[p]) << "plane " << p;

  hw->log.clear();
  lib->put_pixel(10, 2, 0);
  ASSERT_EQ(hw->log.size(), expected.size() - 1) << "the BIOS byte is not read again";
  EXPECT_EQ(colour_at(10, 2), 0);
  EXPECT_EQ(colour_at(9, 2), 15);
}

TEST_F(PutPixelTest, PlanarOffsetsFollowBytesPerRowAndWrap) {
  struct Case {
    uint16_t bytes_per_row, x, y;
    uint16_t offset;
    uint8_t bit;
  };
  const Case cases[] = {
      {80, 639, 479, 38399, 0x01},
      {40, 9, 2, 81, 0x40},
      {80, 3, 820, 64, 0x10},  // 820 x 80 = 65600
      {0xFFFF, 16, 1, 1, 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((::testing::Message() << c.bytes_per_row << " bytes a row, " << Point{c.x, c.y}));
    set_mode(14);
    // Lets row 820 through. The bounds must compare as unsigned, since a signed 0xFFFF would be -1
    // and clip every case.
    set_clip(0, 0, 0xFFFF, 0xFFFF);
    // Offsets are kept to 16 bits: 65600 - 65536 = 64, and 0xFFFF + 16 / 8 = 65537 becomes 1.
    lib->set_bytes_per_row(c.bytes_per_row);
    lib->put_pixel(c.x, c.y, 9);
    EXPECT_EQ(hw->plane(0)[c.offset], c.bit);
    EXPECT_EQ(hw->plane(3)[c.offset], c.bit);
    EXPECT_EQ(hw->plane(1)[c.offset], 0);
  }
}

TEST_F(PutPixelTest, ColourFoldingWith64KbOfEgaMemory) {
  struct Case {
    uint16_t mode;
    uint8_t ega_info;
    uint16_t colour;
    uint8_t drawn;
  };
  // Folding applies from mode 15 up when bits 5-6 of the info byte are 0. Bit 0 of the colour is
  // then doubled into bits 0-1 and bit 2 into bits 2-3, while bits 1 and 3 are dropped: 5 gives
  // 15, 4 gives 12, 2 gives 0.
  const Case cases[] = {
      {16, 0x00, 5, 15}, {16, 0x00, 2, 0},     {15, 0x00, 1, 3},
      {16, 0x00, 4, 12}, {16, 0x00, 0x8D, 15}, {18, 0x00, 5, 15},  // folding goes on above mode 16
      {16, 0x9F, 5, 15},                                           // only bits 5-6 count
      {16, 0x20, 5, 5},  {16, 0x40, 5, 5},     {16, 0x60, 5, 5},
      {14, 0x00, 5, 5},  {13, 0x00, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((::testing::Message() << "mode " << c.mode << ", EGA info " << int{c.ega_info}
                                       << ", colour " << c.colour));
    // A library instance keeps the first info byte it reads, so each case needs a new one. The
    // byte is set afterwards because restart also replaces the machine.
    restart();
    mode = c.mode;
    hw->bios(kEgaInfoOffset) = c.ega_info;
    lib->put_pixel(3, 4, c.colour);
    EXPECT_EQ(hw->planar_colour(4 * 80, 3), c.drawn);
  }
}

TEST_F(PutPixelTest, EgaMemoryIsReadOnceAtTheFirstNeed) {
  auto count_bios_reads = [this] {
    int reads = 0;
    for (const Access& a : hw->log) reads += a == peek(kBiosDataSegment, kEgaInfoOffset);
    return reads;
  };
  hw->bios(kEgaInfoOffset) = 0x00;
  // Assigned directly because set_mode would clear the log that the test counts.
  mode = 16;
  lib->put_pixel(700, 0, 5);  // clipped: no need yet
  mode = 14;
  lib->put_pixel(0, 0, 5);  // no folding below mode 15
  lib->draw_line(0, 1, 5, 2, 5);
  EXPECT_EQ(count_bios_reads(), 0);

  mode = 16;
  lib->put_pixel(0, 0, 5);
  // A second read would now turn folding off; colour 15 in the later pixels shows that the
  // remembered value is used, by draw_line too.
  hw->bios(kEgaInfoOffset) = 0x60;
  lib->put_pixel(1, 0, 5);
  lib->draw_line(0, 1, 5, 2, 5);
  EXPECT_EQ(count_bios_reads(), 1);
  EXPECT_EQ(colour_at(0, 0), 15);
  EXPECT_EQ(colour_at(1, 0), 15);
  EXPECT_EQ(colour_at(5, 2), 15);
}

TEST_F(PutPixelTest, RegistersAfterAPixel) {
  for (uint16_t reg : {0x1803, 0x0F08}) lib->set_graphics_reg(reg);
  lib->put_pixel(0, 480, 7);
  // The two entries are the set_graphics_reg calls above.
  EXPECT_EQ(hw->log.size(), 2u) << "a clipped pixel touches nothing";
  EXPECT_EQ(hw->graphics(kGcDataRotate), 0x18);
  EXPECT_EQ(hw->graphics(kGcBitMask), 0x0F);

  for (int p : {2, 3}) hw->plane(p)[0] = 0x80;  // colour 12
  lib->put_pixel(0, 0, 7);
  // XOR is still in force during this pixel: writing 0 leaves 12 as it is, then 0xFF flips planes
  // 0 to 2, giving 11.
  EXPECT_EQ(colour_at(0, 0), 12 ^ 7);
  EXPECT_EQ(hw->graphics(kGcDataRotate), 0);
  EXPECT_EQ(hw->graphics(kGcBitMask), 0xFF);
  EXPECT_EQ(hw->sequencer(kSeqMapMask), 0x0F);
  lib->put_pixel(0, 0, 2);
  EXPECT_EQ(colour_at(0, 0), 2) << "the XOR function did not survive the first pixel";
}

}  // namespace
}  // namespace dotline::testing
