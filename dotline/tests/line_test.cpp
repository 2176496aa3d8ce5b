// DrawLine through the emulated hardware: the halving order, one plot per point, clipping in
// every display class, the horizontal-line routine, and the registers a line leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "rig.hpp"

namespace dotline::testing {
namespace {

using DrawLineTest = Rig;
using Pixels = std::set<std::pair<Point, uint8_t>>;

TEST_F(DrawLineTest, HalvingOrder) {
  lib->draw_line(0, 0, 5, 2, 1);
  const std::vector<Point> first = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}};
  EXPECT_EQ(plotted(), first);

  hw->log.clear();
  lib->draw_line(7, 3, 0, 0, 1);  // drawn from the end with the smaller y
  const std::vector<Point> second = {{0, 0}, {1, 0}, {2, 0}, {3, 1},
                                     {4, 1}, {5, 2}, {6, 2}, {7, 3}};
  EXPECT_EQ(plotted(), second);

  hw->log.clear();
  lib->draw_line(5, 0, 0, 2, 1);  // half() truncates toward zero: the mirror image of the first
  std::vector<Point> mirrored = first;
  for (Point& p : mirrored) p.x = static_cast<uint16_t>(5 - p.x);
  EXPECT_EQ(plotted(), mirrored);

  set_mode(4);  // the same points in a CGA mode
  lib->draw_line(7, 3, 0, 0, 2);
  Pixels expected;
  for (Point p : second) expected.insert({p, 2});
  EXPECT_EQ(lit(), expected);
}

// Every point of a line is plotted once, each a neighbour of the one before, from the end with the
// smaller y to the other, and the reversed line is the same sequence. Differences are 16-bit, so
// a line may run through x = 65535 to 0.
TEST_F(DrawLineTest, PlotsEachPointOnceAndConnected) {
  struct Case {
    uint16_t bytes_per_row, x1, y1, x2, y2;
  };
  const Case cases[] = {
      {80, 0, 0, 639, 479},    {80, 639, 0, 0, 479},   {80, 5, 100, 5, 0},
      {80, 0, 0, 1, 1},        {80, 100, 0, 0, 1},     {80, 0, 0, 3, 200},
      {80, 320, 240, 0, 0},    {80, 17, 3, 600, 4},    {80, 1, 479, 638, 478},
      {80, 300, 10, 301, 470}, {8192, 0, 0, 32767, 7}, {8192, 65535, 0, 0, 7},
      {8192, 40000, 1, 7, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((::testing::Message() << Point{c.x1, c.y1} << " to " << Point{c.x2, c.y2}));
    set_mode(14);
    set_clip(0, 0, 0xFFFF, 0xFFFF);
    lib->set_bytes_per_row(c.bytes_per_row);
    lib->draw_line(c.x1, c.y1, c.x2, c.y2, 1);
    const std::vector<Point> points = plotted();
    const bool swapped = c.y1 > c.y2;
    const Point from = swapped ? Point{c.x2, c.y2} : Point{c.x1, c.y1};
    const Point to = swapped ? Point{c.x1, c.y1} : Point{c.x2, c.y2};
    const int dx = static_cast<int16_t>(static_cast<uint16_t>(to.x - from.x));
    const int dy = static_cast<int16_t>(static_cast<uint16_t>(to.y - from.y));
    ASSERT_EQ(points.size(), static_cast<size_t>(std::max(std::abs(dx), std::abs(dy)) + 1));
    EXPECT_EQ(points.front(), from);
    EXPECT_EQ(points.back(), to);
    for (size_t i = 1; i < points.size(); ++i) {
      const int sx = static_cast<int16_t>(static_cast<uint16_t>(points[i].x - points[i - 1].x));
      const int sy = points[i].y - points[i - 1].y;
      ASSERT_TRUE(sx * dx >= 0 && std::abs(sx) <= 1 && sy >= 0 && sy <= 1 && (sx || sy))
          << "step " << i << " from " << points[i - 1] << " to " << points[i];
    }

    hw->log.clear();
    lib->draw_line(c.x2, c.y2, c.x1, c.y1, 1);
    EXPECT_EQ(plotted(), points) << "reversed";
  }
}

TEST_F(DrawLineTest, EqualEndPoints) {
  set_mode(4);
  lib->draw_line(3, 3, 3, 3, 2);
  EXPECT_EQ(lit(), (Pixels{{{3, 3}, 2}}));
  EXPECT_TRUE(host_calls().empty());

  set_mode(18);
  lib->draw_line(3, 3, 3, 3, 2);
  EXPECT_EQ(host_calls(), std::vector<std::string>{"hline 3 3 3 2"});
  EXPECT_TRUE(hw->log.empty());
}

TEST_F(DrawLineTest, PlanarHorizontalLinesGoToTheHostUnchanged) {
  hw->bios(kEgaInfoOffset) = 0x00;  // even where colours would be folded
  for (uint16_t m : {13, 14, 16, 18, 0xFFFF}) {
    SCOPED_TRACE((::testing::Message() << "mode " << m));
    set_mode(m);
    host_calls().clear();
    lib->draw_line(600, 10, 5, 10, 0x1234);
    lib->draw_line(0, 1000, 0xFFFF, 1000, 0x00FF);  // outside the clip window
    lib->draw_line_hooked(1, 2, 3, 2, 4);
    const std::vector<std::string> expected = {"hline 10 600 5 4660", "hline 1000 0 65535 255",
                                               "hook", "hline 2 1 3 4"};
    EXPECT_EQ(host_calls(), expected);
    EXPECT_TRUE(hw->log.empty()) << "the library itself touches nothing";
  }
}

TEST_F(DrawLineTest, CgaHorizontalLinesAreDrawnPointByPoint) {
  for (uint16_t m : {4, 6}) {
    SCOPED_TRACE((::testing::Message() << "mode " << m));
    set_mode(m);
    host_calls().clear();
    lib->draw_line_hooked(9, 5, 2, 5, 3);
    Pixels expected;
    for (uint16_t x = 2; x <= 9; ++x)
      expected.insert({{x, 5}, static_cast<uint8_t>(m < 6 ? 3 : 1)});
    EXPECT_EQ(lit(), expected);
    EXPECT_EQ(host_calls(), std::vector<std::string>{"hook"});
  }
}

// A line is clipped point by point in every display class; with one end at a negative x it is the
// same line, moved.
TEST_F(DrawLineTest, ClippedInEveryDisplayClass) {
  struct Case {
    uint16_t mode;
    uint8_t ega_info;
  };
  for (Case c : {Case{4, 0x60}, Case{6, 0x60}, Case{14, 0x60}, Case{16, 0x00}}) {
    SCOPED_TRACE((::testing::Message() << "mode " << c.mode));
    restart();
    hw->bios(kEgaInfoOffset) = c.ega_info;
    set_mode(c.mode);
    lib->draw_line(0, 0, 60, 40, 5);
    const Pixels whole = lit();
    ASSERT_EQ(whole.size(), 61u);

    set_mode(c.mode);
    set_clip(10, 10, 50, 30);
    lib->draw_line(0, 0, 60, 40, 5);
    Pixels inside;
    for (const auto& [p, colour] : whole) {
      if (p.x >= 10 && p.x <= 50 && p.y >= 10 && p.y <= 30) inside.insert({p, colour});
    }
    EXPECT_EQ(lit(), inside);

    set_mode(c.mode);
    lib->draw_line(static_cast<uint16_t>(-20), 5, 40, 45, 5);
    Pixels moved;
    for (const auto& [p, colour] : whole) {
      if (p.x >= 20) moved.insert({{uint16_t(p.x - 20), uint16_t(p.y + 5)}, colour});
    }
    EXPECT_EQ(lit(), moved);
  }
}

TEST_F(DrawLineTest, LineColourIsTheLowFourBits) {
  struct Case {
    uint16_t mode;
    uint8_t ega_info;
    uint16_t colour;
    uint8_t drawn;
  };
  const Case cases[] = {
      {4, 0x60, 0x1F, 3},   {6, 0x60, 0x13, 1},   {14, 0x60, 0x3A, 10},
      {16, 0x60, 0x3A, 10}, {16, 0x00, 0x0D, 15}, {16, 0x00, 0xFA, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((::testing::Message() << "mode " << c.mode << ", colour " << c.colour));
    restart();
    hw->bios(kEgaInfoOffset) = c.ega_info;
    set_mode(c.mode);
    lib->draw_line(0, 0, 3, 1, c.colour);
    EXPECT_EQ(colour_at(0, 0), c.drawn);
    EXPECT_EQ(colour_at(3, 1), c.drawn);
  }
}

TEST_F(DrawLineTest, RegistersAfterALine) {
  lib->set_graphics_reg(0x1803);
  lib->set_graphics_reg(0x0F08);
  set_clip(100, 100, 200, 200);
  hw->log.clear();
  lib->draw_line(0, 0, 50, 60, 7);  // every point clipped
  const std::vector<Access> expected = {peek(kBiosDataSegment, kEgaInfoOffset),
                                        out(kGraphicsPort, 0x0003), out(kGraphicsPort, 0xFF08)};
  EXPECT_EQ(hw->log, expected);

  lib->set_graphics_reg(0x1003);
  lib->draw_line(150, 150, 160, 170, 7);
  EXPECT_EQ(hw->graphics(kGcDataRotate), 0);
  EXPECT_EQ(hw->graphics(kGcBitMask), 0xFF);
  EXPECT_EQ(hw->sequencer(kSeqMapMask), 0x0F);

  set_mode(4);  // CGA lines touch no register
  lib->set_graphics_reg(0x1803);
  lib->draw_line(0, 0, 50, 60, 3);
  EXPECT_EQ(hw->graphics(kGcDataRotate), 0x18);
  for (const Access& a : hw->log) {
    if (a.kind != Access::kOut) {
      EXPECT_EQ(a.where, kCgaSegment) << a;
    }
  }
}

// With the XOR function a line toggles each of its points once; drawn twice, it is gone.
TEST_F(DrawLineTest, XorLineTogglesEachOfItsPointsOnce) {
  lib->draw_line(0, 0, 40, 17, 15);
  Pixels line = lit();
  ASSERT_EQ(line.size(), 41u);

  struct Window {
    uint16_t left, right;
  };
  for (Window w : {Window{0, 639}, Window{10, 30}}) {
    SCOPED_TRACE((::testing::Message() << "clip x " << w.left << " to " << w.right));
    set_mode(18);
    for (const auto& [p, colour] : line) {
      if (p.x % 3 == 0) lib->put_pixel(p.x, p.y, 0x0C);  // some line points already lit
    }
    lib->put_pixel(5, 10, 6);  // and one off the line
    const Pixels before = lit();

    set_clip(w.left, 0, w.right, 479);
    lib->set_graphics_reg(0x1803);
    lib->draw_line(0, 0, 40, 17, 0x0F);
    for (uint16_t y = 0; y <= 17; ++y) {
      for (uint16_t x = 0; x <= 40; ++x) {
        uint8_t old = 0;
        for (const auto& [p, colour] : before) old = p == Point{x, y} ? colour : old;
        const bool on_line = line.contains({{x, y}, 15}) && x >= w.left && x <= w.right;
        ASSERT_EQ(colour_at(x, y), old ^ (on_line ? 15 : 0)) << Point{x, y};
      }
    }
    lib->set_graphics_reg(0x1803);
    lib->draw_line(40, 17, 0, 0, 0x0F);
    EXPECT_EQ(lit(), before);
  }
}

}  // namespace
}  // namespace dotline::testing
