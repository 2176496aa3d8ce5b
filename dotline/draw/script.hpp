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
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace dotline::draw {

// Binds the library to this host: video mode 18 with its full-screen clip window. Calls of the
// host's routines are traced to trace when it is not null.
void bind_host(std::ostream* trace);

// Runs one line of a script, without its line end; returns an error message or nothing.
std::optional<std::string> run_line(std::string_view line);

// A line read up to its LF, without the CR of a CR LF line end.
std::string_view without_cr(std::string_view line);

// The report of an error at line `number` of the script called `script` (its path, or
// "<stdin>"): "SCRIPT:N: error: MESSAGE" and a line break, with a CR in the message shown as \r.
std::string line_error(std::string_view script, size_t number, std::string_view message);

// Runs a script held in memory to its end, or to its first faulty line, which is reported on err
// with line_error; returns whether the script was complete.
bool run_script(std::string_view text, std::string_view script, std::ostream& err);

// The host's video mode variable.
uint16_t video_mode();

}  // namespace dotline::draw

#endif  // DOTLINE_DRAW_SCRIPT_HPP
