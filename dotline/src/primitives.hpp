// The drawing code of dotline, over any machine that offers the HardwareAccess operations.
#ifndef DOTLINE_PRIMITIVES_HPP
#define DOTLINE_PRIMITIVES_HPP

#include <cstdint>
#include <utility>

#include "dotline.h"
#include "dotline/hardware.hpp"
#include "hline.hpp"
#include "modes.hpp"

namespace dotline {

// What a missing host variable reads and a missing host routine does.
inline constexpr uint16_t kAbsentVariable = 0;
inline constexpr auto kAbsentHline = [](uint16_t, uint16_t, uint16_t, uint16_t) {};
inline constexpr auto kAbsentHook = [] {};

// A host binding in which every missing variable reads 0 and every missing routine does nothing,
// so that the drawing code never tests for them.
constexpr DotlineHost complete_host(const DotlineHost* host) {
  DotlineHost h = host ? *host : DotlineHost{};
  for (const uint16_t** v :
       {&h.clip_left, &h.clip_top, &h.clip_right, &h.clip_bottom, &h.video_mode}) {
    if (!*v) *v = &kAbsentVariable;
  }
  if (!h.hline) h.hline = kAbsentHline;
  if (!h.hook) h.hook = kAbsentHook;
  return h;
}

template <HardwareAccess Hw>
class Primitives {
 public:
  constexpr Primitives(Hw& hw, const DotlineHost* host) : hw_(hw), host_(complete_host(host)) {}

  void bind(const DotlineHost* host) { host_ = complete_host(host); }
  void set_bytes_per_row(uint16_t bytes) { bytes_per_row_ = bytes; }
  uint16_t bytes_per_row() const { return bytes_per_row_; }
  // The host's video mode and clip window as the next call will read them.
  uint16_t video_mode() const { return *host_.video_mode; }
  ClipWindow clip() const {
    return {*host_.clip_left, *host_.clip_top, *host_.clip_right, *host_.clip_bottom};
  }

  void put_pixel(uint16_t x, uint16_t y, uint16_t colour) {
    if (!inside(x, y)) return;
    const auto c = static_cast<uint8_t>(colour);
    switch (mode_of(*host_.video_mode).plotter) {
      case Plotter::kCga4:
        cga4(x, y, c);
        return;
      case Plotter::kCga2:
        cga2(x, y, c);
        return;
      case Plotter::kPlanar:
        planar_pixel(x, y, c);
        break;
      case Plotter::kPlanarFolding:
        planar_pixel(x, y, ega_has_64k() ? fold(c) : c);
        break;
    }
    reset_graphics_controller();
  }

  void draw_line(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t colour) {
    const Mode& mode = mode_of(*host_.video_mode);
    const bool planar = mode.layout == Layout::kPlanar;
    if (planar && y1 == y2) {
      host_.hline(y1, x1, x2, colour);
      return;
    }
    plot_ = line_plotter(mode.plotter);
    line_colour_ = colour & 0x0F;
    Point from{x1, y1}, to{x2, y2};
    if (y1 > y2) std::swap(from, to);
    plot(from);
    halve_after(from, to);
    if (planar) reset_graphics_controller();
  }

  void draw_line_hooked(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t colour) {
    host_.hook();
    draw_line(x1, y1, x2, y2, colour);
  }

  void set_graphics_reg(uint16_t index_and_value) { hw_.outw(kGraphicsPort, index_and_value); }

  void push8(uint16_t area) {
    const uint16_t ss = hw_.stack_segment();
    uint8_t bytes[8];
    for (uint16_t i = 0; i < 8; ++i) bytes[i] = hw_.peek(ss, static_cast<uint16_t>(area + i));
    uint16_t& sp = hw_.stack_pointer();
    sp = static_cast<uint16_t>(sp - 8);
    for (uint16_t i = 0; i < 8; ++i) hw_.poke(ss, static_cast<uint16_t>(sp + i), bytes[i]);
  }

  void pop8(uint16_t area) {
    const uint16_t ss = hw_.stack_segment();
    uint16_t& sp = hw_.stack_pointer();
    uint8_t bytes[8];
    for (uint16_t i = 0; i < 8; ++i) bytes[i] = hw_.peek(ss, static_cast<uint16_t>(sp + i));
    sp = static_cast<uint16_t>(sp + 8);
    for (uint16_t i = 0; i < 8; ++i) hw_.poke(ss, static_cast<uint16_t>(area + i), bytes[i]);
  }

 private:
  struct Point {
    uint16_t x, y;
    bool operator==(const Point&) const = default;
  };
  using PlotRoutine = void (Primitives::*)(uint16_t x, uint16_t y);

  bool inside(uint16_t x, uint16_t y) const {
    return !(x < *host_.clip_left || x > *host_.clip_right || y < *host_.clip_top ||
             y > *host_.clip_bottom);
  }

  // 64 KB of EGA memory? The BIOS byte is read at the first need only and kept reduced to its
  // memory-size bits, which can never give back the "not yet read" value.
  bool ega_has_64k() {
    if (ega_info_ == kEgaInfoUnknown) {
      ega_info_ = hw_.peek(kBiosDataSegment, kEgaInfoOffset) & 0x60;
    }
    return ega_info_ == 0;
  }

  // With 64 KB the planes run chained in pairs (0 with 1, 2 with 3), so colour bits 0 and 2 are
  // each doubled into the bit above: only 0, 3, 12 and 15 reach the planes.
  static uint8_t fold(uint8_t colour) {
    const uint8_t kept = colour & 0x85;
    return static_cast<uint8_t>(kept | (kept << 1));
  }

  // CGA rows alternate between two 8 KB banks. The row number enters an 8-bit multiplication, so
  // rows from 256 on land where row y mod 256 does; CGA screens have 200 rows.
  static uint16_t cga_row_offset(uint16_t y) {
    const auto row = static_cast<uint8_t>(y);
    return static_cast<uint16_t>(80 * (row >> 1) + ((row & 1) ? 0x2000 : 0));
  }

  void cga_merge(uint16_t offset, uint8_t mask, uint8_t value) {
    const uint8_t old = hw_.peek(kCgaSegment, offset);
    hw_.poke(kCgaSegment, offset, static_cast<uint8_t>((old & ~mask) | (value & mask)));
  }

  void cga4(uint16_t x, uint16_t y, uint8_t colour) {
    const unsigned shift = 6 - 2 * (x & 3);
    cga_merge(static_cast<uint16_t>(cga_row_offset(y) + x / 4), static_cast<uint8_t>(3u << shift),
              static_cast<uint8_t>((colour & 3u) << shift));
  }

  void cga2(uint16_t x, uint16_t y, uint8_t colour) {
    const unsigned shift = 7 - (x & 7);
    cga_merge(static_cast<uint16_t>(cga_row_offset(y) + x / 8), static_cast<uint8_t>(1u << shift),
              static_cast<uint8_t>((colour & 1u) << shift));
  }

  // Clear the pixel in all planes, then set it in the colour's planes. Each read loads the
  // latches, so the other seven pixels of the byte are written back unchanged.
  void planar_pixel(uint16_t x, uint16_t y, uint8_t colour) {
    const auto offset = static_cast<uint16_t>(y * bytes_per_row_ + x / 8);
    const auto bit = static_cast<uint16_t>(0x80u >> (x & 7));
    hw_.outw(kGraphicsPort, static_cast<uint16_t>(bit << 8 | kGcBitMask));
    hw_.outw(kSequencerPort, 0xFF00 | kSeqMapMask);
    hw_.peek(kPlanarSegment, offset);
    hw_.poke(kPlanarSegment, offset, 0x00);
    hw_.outw(kSequencerPort, static_cast<uint16_t>((colour & 0x0F) << 8 | kSeqMapMask));
    hw_.peek(kPlanarSegment, offset);
    hw_.poke(kPlanarSegment, offset, 0xFF);
    hw_.outw(kSequencerPort, 0xFF00 | kSeqMapMask);
  }

  void reset_graphics_controller() {
    hw_.outw(kGraphicsPort, 0x0000 | kGcDataRotate);
    hw_.outw(kGraphicsPort, 0xFF00 | kGcBitMask);
  }

  // The per-point plotters of a line; each tests the point against the clip window first.
  void plot_cga4(uint16_t x, uint16_t y) {
    if (inside(x, y)) cga4(x, y, line_colour_);
  }
  void plot_cga2(uint16_t x, uint16_t y) {
    if (inside(x, y)) cga2(x, y, line_colour_);
  }
  void plot_planar(uint16_t x, uint16_t y) {
    if (inside(x, y)) planar_pixel(x, y, line_colour_);
  }
  void plot_folded(uint16_t x, uint16_t y) {
    if (inside(x, y)) planar_pixel(x, y, fold(line_colour_));
  }

  PlotRoutine line_plotter(Plotter plotter) {
    switch (plotter) {
      case Plotter::kCga4:
        return &Primitives::plot_cga4;
      case Plotter::kCga2:
        return &Primitives::plot_cga2;
      case Plotter::kPlanar:
        break;
      case Plotter::kPlanarFolding:
        return ega_has_64k() ? &Primitives::plot_folded : &Primitives::plot_planar;
    }
    return &Primitives::plot_planar;
  }

  void plot(Point p) { (this->*plot_)(p.x, p.y); }

  // The coordinate halfway from `from` to `to`: from plus the signed 16-bit difference to - from
  // divided by 2, truncated toward zero.
  static uint16_t midway(uint16_t from, uint16_t to) {
    const auto d = static_cast<int16_t>(static_cast<uint16_t>(to - from));
    return static_cast<uint16_t>(from + d / 2);
  }

  // Plots the points of the line from p to q by recursive halving, all but p itself (its caller
  // has plotted it already, as the end of the previous half). Each point of the line is plotted
  // once, in order from p to q; the depth grows with the logarithm of the length.
  void halve_after(Point p, Point q) {
    if (p == q) return;
    const Point m{midway(p.x, q.x), midway(p.y, q.y)};
    halve_after(p, m);
    if (m == p) {  // neighbours
      plot(q);
      return;
    }
    halve_after(m, q);
  }

  static constexpr uint8_t kEgaInfoUnknown = 0xFF;

  Hw& hw_;
  DotlineHost host_;
  uint16_t bytes_per_row_ = 80;
  PlotRoutine plot_ = nullptr;
  uint8_t ega_info_ = kEgaInfoUnknown;
  uint8_t line_colour_ = 0;
};

}  // namespace dotline

#endif  // DOTLINE_PRIMITIVES_HPP
