// The host that dotline-draw binds the library to, and the drawing scripts it runs.
//
// A script has one command a line (a CR before the LF of a line end is dropped); blank lines and
// text from "#" to the end of a line are ignored; words are separated by blanks or tabs. Numbers
// are decimal, with an optional leading "-", or hexadecimal after "0x"; each is 16-bit, from
// -32768 to 65535, a negative one taken as its 16-bit pattern. A line is split into words only as
// far as its command takes arguments; the words after those are counted, not kept.
//
//   mode N                video mode := N; display power-on state; full-screen clip window
//   ega B                 EGA memory of the BIOS byte 0040:0087 := bits 5-6 of B (00 64 KB)
//   clip L T R B          clip window, inclusive
//   rowbytes N            bytes per row of the planar modes (not 0)
//   pixel X Y C           PutPixel
//   line X1 Y1 X2 Y2 C    DrawLine
//   hooked X1 Y1 X2 Y2 C  DrawLineHooked
//   greg V                SetGraphicsReg
#ifndef DOTLINE_DRAW_SCRIPT_HPP
#define DOTLINE_DRAW_SCRIPT_HPP

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace dotline::draw {

// Binds the library to this host: video mode 18 with its full-screen clip window. Calls of the
// host's routines are traced to trace when it is not null.
void bind_host(std::ostream* trace);

// Where the bytes of a script come from.
class ScriptSource {
 public:
  // Fills buffer with up to size bytes and returns how many; 0 at the end of the script, -1 with
  // errno set on a failure.
  virtual long read(char* buffer, size_t size) = 0;

 protected:
  ~ScriptSource() = default;
};

// A script read from a file descriptor (interrupted reads are retried).
class FileSource final : public ScriptSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  long read(char* buffer, size_t size) override;

 private:
  int fd_;
};

struct ScriptEnd {
  enum How { kComplete, kScriptError, kReadError } how;
  // kScriptError: "SCRIPT:N: error: MESSAGE" and a line break (a CR in the message shown as
  // \r), for the first faulty line N; kReadError: "SCRIPT: REASON" without a line break.
  std::string report;
};

// Reads the script from source a line at a time and runs each line as it comes, to the end of the
// script, its first faulty line or a failed read; `script` names it in the report (its path, or
// "<stdin>"). Memory is bounded by the longest line: a line is held whole only as far as it is
// read, and split into words only as far as its command takes arguments.
ScriptEnd run_script(ScriptSource& source, std::string_view script);

// The host's video mode variable.
uint16_t video_mode();

}  // namespace dotline::draw

#endif  // DOTLINE_DRAW_SCRIPT_HPP
