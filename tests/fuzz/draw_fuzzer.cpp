// libFuzzer target on the dotline-draw script runner: any bytes as a drawing script, read and run
// by dotline::draw::run_script, as dotline-draw reads and runs it, against the library on the
// emulated display.
//
// Properties: the same script on the same starting machine leaves the same video memory,
// registers, host calls and messages twice, once read in one piece and once in pieces of 1 to 7
// bytes (how the reads split the script does not matter); a complete run reports nothing; a
// faulty run reports exactly one line "<stdin>:N: error: ..." with N a line of the script.
//
// The library caches the BIOS EGA byte for the life of the process and has no entry
// to forget it, so runs are not independent of earlier inputs in that one respect; both runs of
// one input still start from the same state.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "dotline.h"
#include "dotline/hardware.hpp"
#include "script.hpp"

namespace {

using dotline::EmulatedHardware;

struct Snapshot {
  bool complete;
  std::string err;
  std::string trace;
  std::uint16_t mode;
  std::uint16_t bytes_per_row;
  std::array<EmulatedHardware::Segment, 4> planes;
  EmulatedHardware::Segment cga;
  std::array<std::uint8_t, 8> sequencer;
  std::array<std::uint8_t, 16> graphics;
  std::array<std::uint8_t, 4> latches;
};

// Both runs of one input start here.
void reset_machine() {
  EmulatedHardware& hw = dotline::hardware();
  hw.power_on();
  hw.bios(dotline::kEgaInfoOffset) = EmulatedHardware::kDefaultEgaInfo;
  hw.stack_pointer() = 0;
  DotlineSetBytesPerRow(80);
}

// The script as reads of at most `piece` bytes, or of 1 to 7 bytes in turn when piece is 0.
class PieceSource final : public dotline::draw::ScriptSource {
 public:
  PieceSource(std::string_view text, std::size_t piece) : text_(text), piece_(piece) {}
  long read(char* buffer, std::size_t size) override {
    const std::size_t piece = piece_ ? piece_ : 1 + turn_++ % 7;
    const std::size_t n = std::min({size, piece, text_.size()});
    std::memcpy(buffer, text_.data(), n);
    text_.remove_prefix(n);
    return static_cast<long>(n);
  }

 private:
  std::string_view text_;
  std::size_t piece_, turn_ = 0;
};

void run(std::string_view script, std::size_t piece, Snapshot& s) {
  reset_machine();
  std::ostringstream trace;
  dotline::draw::bind_host(&trace);
  PieceSource source(script, piece);
  const dotline::draw::ScriptEnd end = dotline::draw::run_script(source, "<stdin>");
  s.complete = end.how == dotline::draw::ScriptEnd::kComplete;
  s.err = end.report;
  s.trace = trace.str();
  s.mode = dotline::draw::video_mode();
  s.bytes_per_row = DotlineBytesPerRow();
  const EmulatedHardware& hw = dotline::hardware();
  for (int p = 0; p < 4; ++p) s.planes[p] = hw.plane(p);
  s.cga = hw.cga();
  for (std::uint8_t i = 0; i < 8; ++i) s.sequencer[i] = hw.sequencer(i);
  for (std::uint8_t i = 0; i < 16; ++i) s.graphics[i] = hw.graphics(i);
  for (int p = 0; p < 4; ++p) s.latches[p] = hw.latch(p);
}

bool same(const Snapshot& a, const Snapshot& b) {
  return a.complete == b.complete && a.err == b.err && a.trace == b.trace && a.mode == b.mode &&
         a.bytes_per_row == b.bytes_per_row && a.planes == b.planes && a.cga == b.cga &&
         a.sequencer == b.sequencer && a.graphics == b.graphics && a.latches == b.latches;
}

// "" when the report of a run is as promised.
std::string check_report(std::string_view script, const Snapshot& s) {
  if (s.complete) return s.err.empty() ? "" : "a complete script reported: " + s.err;
  constexpr std::string_view kHead = "<stdin>:";
  const std::string_view err = s.err;
  if (err.substr(0, kHead.size()) != kHead) return "a faulty script reported: " + s.err;
  if (err.empty() || err.back() != '\n' || err.find('\n') != err.size() - 1) {
    return "the report of a faulty script is not one line: " + s.err;
  }
  std::size_t n = 0, i = kHead.size();
  while (i < err.size() && err[i] >= '0' && err[i] <= '9') n = n * 10 + (err[i++] - '0');
  if (i == kHead.size() || err.substr(i, 9) != ": error: ") return "no line number: " + s.err;
  std::size_t lines = 1;
  for (const char c : script) lines += c == '\n';
  if (n < 1 || n > lines) return "line number outside the script: " + s.err;
  return "";
}

Snapshot first, second;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  run(script, script.size() + 1, first);
  run(script, 0, second);
  std::string broken;
  if (!same(first, second)) {
    broken = "the script gave a different result when read in pieces";
  } else {
    broken = check_report(script, first);
  }
  if (!broken.empty()) {
    std::fprintf(stderr, "dotline-draw property broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
