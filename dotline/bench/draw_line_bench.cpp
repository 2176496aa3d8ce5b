// DrawLine through the C entry and the emulated display: long lines in each display class, and
// horizontal lines in a planar mode through the display's own routine, reported as plotted points
// per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dotline-display.h"
#include "dotline.h"
#include "dotline/hardware.hpp"

namespace {

struct Line {
  uint16_t x1, y1, x2, y2;
};

uint16_t clip_left, clip_top, clip_right, clip_bottom, video_mode;

void use_mode(uint16_t mode, uint16_t width, uint16_t height) {
  static const DotlineHost host = {&clip_left,  &clip_top,           &clip_right, &clip_bottom,
                                   &video_mode, DotlineDisplayHline, nullptr};
  DotlineBindHost(&host);
  video_mode = mode;
  clip_left = clip_top = 0;
  clip_right = static_cast<uint16_t>(width - 1);
  clip_bottom = static_cast<uint16_t>(height - 1);
  dotline::hardware().power_on();
}

// A fan of corner-to-corner and edge-to-edge lines, none of them horizontal.
std::vector<Line> long_lines(uint16_t width, uint16_t height) {
  const auto w = static_cast<uint16_t>(width - 1), h = static_cast<uint16_t>(height - 1);
  std::vector<Line> lines = {{0, 0, w, h}, {w, 0, 0, h}, {0, h, w, 0}, {w, h, 0, 0}};
  for (uint16_t x = 0; x <= w; x = static_cast<uint16_t>(x + width / 8)) {
    lines.push_back({x, 0, static_cast<uint16_t>(w - x), h});
  }
  for (uint16_t y = 1; y < h; y = static_cast<uint16_t>(y + height / 8)) {
    lines.push_back({0, y, w, static_cast<uint16_t>(h - y)});
  }
  return lines;
}

int64_t points_of(const std::vector<Line>& lines) {
  int64_t points = 0;
  for (const Line& l : lines) points += std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1)) + 1;
  return points;
}

void draw_lines(benchmark::State& state, uint16_t mode, uint16_t width, uint16_t height) {
  use_mode(mode, width, height);
  const std::vector<Line> lines = long_lines(width, height);
  uint16_t colour = 1;
  for (auto _ : state) {
    for (const Line& l : lines) DrawLine(l.x1, l.y1, l.x2, l.y2, colour);
    colour = static_cast<uint16_t>((colour + 1) & 0x0F);
  }
  benchmark::DoNotOptimize(dotline::hardware().plane(0).data());
  state.counters["pixels"] = benchmark::Counter(static_cast<double>(points_of(lines)),
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// Every row of the screen, whole, then from x = 3 to 12 on each (partial bytes at both ends).
// Under XOR, so that no row can be written once and left.
void BM_DrawLineHorizontal(benchmark::State& state) {
  use_mode(18, 640, 480);
  SetGraphicsReg(0x1803);
  for (auto _ : state) {
    for (uint16_t y = 0; y < 480; ++y) {
      DrawLine(0, y, 639, y, 9);
      DrawLine(3, y, 12, y, 6);
    }
  }
  SetGraphicsReg(0x0003);
  benchmark::DoNotOptimize(dotline::hardware().plane(0).data());
  state.counters["pixels"] =
      benchmark::Counter(480.0 * (640 + 10), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DrawLinePlanar(benchmark::State& state) {
  draw_lines(state, 14, 640, 200);
}
void BM_DrawLinePlanarFolded(benchmark::State& state) {
  draw_lines(state, 16, 640, 350);
}
void BM_DrawLineCga4(benchmark::State& state) {
  draw_lines(state, 4, 320, 200);
}
void BM_DrawLineCga2(benchmark::State& state) {
  draw_lines(state, 6, 640, 200);
}

// The library reads the EGA memory size once, at the first line in a mode from 15 up: make it
// 64 KB, so that the folding plotter is the one measured in mode 16.
const bool ega_64k = [] {
  dotline::hardware().bios(dotline::kEgaInfoOffset) = 0x00;
  return true;
}();

}  // namespace

BENCHMARK(BM_DrawLinePlanar);
BENCHMARK(BM_DrawLinePlanarFolded);
BENCHMARK(BM_DrawLineCga4);
BENCHMARK(BM_DrawLineCga2);
BENCHMARK(BM_DrawLineHorizontal);
