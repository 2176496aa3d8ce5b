// A library instance of its own for each test, on an emulated machine that also records every
// access the library makes, and a host whose variables the test sets.
#ifndef DOTLINE_TESTS_RIG_HPP
#define DOTLINE_TESTS_RIG_HPP

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dotline.h"
#include "dotline/hardware.hpp"
#include "primitives.hpp"

namespace dotline::testing {

struct Access {
  enum Kind : char { kPeek = 'r', kPoke = 'w', kOut = 'o' } kind;
  uint16_t where;   // segment or port
  uint16_t offset;  // 0 for a port
  uint16_t value;   // byte written or word sent; 0 for a peek
  bool operator==(const Access&) const = default;
};

inline Access peek(uint16_t seg, uint16_t off) {
  return {Access::kPeek, seg, off, 0};
}
inline Access poke(uint16_t seg, uint16_t off, uint8_t v) {
  return {Access::kPoke, seg, off, v};
}
inline Access out(uint16_t port, uint16_t v) {
  return {Access::kOut, port, 0, v};
}

inline std::ostream& operator<<(std::ostream& os, const Access& a) {
  char text[40];
  std::snprintf(text, sizeof text, "%c %04X:%04X %04X", static_cast<char>(a.kind), a.where,
                a.offset, a.value);
  return os << text;
}

struct Point {
  uint16_t x, y;
  auto operator<=>(const Point&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Point& p) {
  return os << '(' << static_cast<int16_t>(p.x) << ',' << static_cast<int16_t>(p.y) << ')';
}

class RecordingHardware : public EmulatedHardware {
 public:
  uint8_t peek(uint16_t segment, uint16_t offset) {
    log.push_back({Access::kPeek, segment, offset, 0});
    return EmulatedHardware::peek(segment, offset);
  }
  void poke(uint16_t segment, uint16_t offset, uint8_t value) {
    log.push_back({Access::kPoke, segment, offset, value});
    EmulatedHardware::poke(segment, offset, value);
  }
  void outw(uint16_t port, uint16_t value) {
    log.push_back({Access::kOut, port, 0, value});
    EmulatedHardware::outw(port, value);
  }

  std::vector<Access> log;
};

// The host routines take no context, so their calls go to one list per test process.
inline std::vector<std::string>& host_calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Rig : public ::testing::Test {
 protected:
  Rig() { host_calls().clear(); }

  // Video mode and its full screen as the clip window; memory and registers at power-on.
  void set_mode(uint16_t m) {
    mode = m;
    left = top = 0;
    right = m < 6 || m == 13 ? 319 : 639;
    bottom = m < 15 ? 199 : m < 17 ? 349 : 479;
    hw->power_on();
    hw->log.clear();
  }
  void set_clip(uint16_t l, uint16_t t, uint16_t r, uint16_t b) {
    left = l, top = t, right = r, bottom = b;
  }

  // The colour at (x, y), read straight from video memory.
  uint8_t colour_at(uint16_t x, uint16_t y) const {
    if (mode >= 13) {
      const auto offset = static_cast<uint16_t>(y * lib->bytes_per_row() + x / 8);
      return hw->planar_colour(offset, x % 8);
    }
    const uint16_t row = static_cast<uint16_t>((y % 2) * 0x2000 + (y / 2) * 80);
    if (mode < 6) return (hw->cga()[row + x / 4] >> (6 - 2 * (x % 4))) & 3;
    return (hw->cga()[row + x / 8] >> (7 - x % 8)) & 1;
  }

  // Every pixel of the screen (640 x 480 at most) whose colour is not 0.
  std::set<std::pair<Point, uint8_t>> lit() const {
    std::set<std::pair<Point, uint8_t>> pixels;
    for (uint16_t y = 0; y < 480; ++y) {
      for (uint16_t x = 0; x < 640; ++x) {
        if (mode < 13 && (y >= 200 || (mode < 6 && x >= 320))) continue;
        if (uint8_t c = colour_at(x, y)) pixels.insert({{x, y}, c});
      }
    }
    return pixels;
  }

  // The planar pixels the library plotted, in order: each pixel sequence ends with the write of
  // 0xFF under a one-bit mask.
  std::vector<Point> plotted() const {
    std::vector<Point> points;
    unsigned bit = 0;
    for (const Access& a : hw->log) {
      if (a.kind == Access::kOut && a.where == kGraphicsPort && (a.value & 0xFF) == kGcBitMask) {
        bit = a.value >> 8;
      }
      if (a.kind == Access::kPoke && a.where == kPlanarSegment && a.value == 0xFF) {
        int index = 0;
        while (index < 8 && (0x80u >> index) != bit) ++index;
        const uint16_t bpr = lib->bytes_per_row();
        points.push_back({static_cast<uint16_t>(a.offset % bpr * 8 + index),
                          static_cast<uint16_t>(a.offset / bpr)});
      }
    }
    return points;
  }

  static void record_hline(uint16_t y, uint16_t x1, uint16_t x2, uint16_t colour) {
    host_calls().push_back("hline " + std::to_string(y) + ' ' + std::to_string(x1) + ' ' +
                           std::to_string(x2) + ' ' + std::to_string(colour));
  }
  static void record_hook() { host_calls().push_back("hook"); }

  uint16_t left = 0, top = 0, right = 639, bottom = 479, mode = 18;
  const DotlineHost host{&left, &top, &right, &bottom, &mode, &record_hline, &record_hook};
  std::unique_ptr<RecordingHardware> hw = std::make_unique<RecordingHardware>();
  std::unique_ptr<Primitives<RecordingHardware>> lib =
      std::make_unique<Primitives<RecordingHardware>>(*hw, &host);

  // A machine just switched on and a library just loaded, which has not read the BIOS yet.
  void restart() {
    lib.reset();
    hw = std::make_unique<RecordingHardware>();
    lib = std::make_unique<Primitives<RecordingHardware>>(*hw, &host);
  }
};

}  // namespace dotline::testing

#endif  // DOTLINE_TESTS_RIG_HPP
