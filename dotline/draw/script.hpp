// The host that dotline-draw binds the library to, and the drawing scripts it runs.
//
// A script has one command a line; blank lines and text from "#" to the end of a line are
// ignored; words are separated by blanks or tabs. Numbers are decimal, with an optional leading
// "-", or hexadecimal after "0x"; each is taken modulo 65536.
//
//   mode N                video mode := N; display power-on state; full-screen clip window
//   ega B                 BIOS EGA information byte := low byte of B
//   clip L T R B          clip window, inclusive
//   rowbytes N            bytes per row of the planar modes (not 0)
//   pixel X Y C           PutPixel
//   line X1 Y1 X2 Y2 C    DrawLine
//   hooked X1 Y1 X2 Y2 C  DrawLineHooked
//   greg V                SetGraphicsReg
#ifndef DOTLINE_DRAW_SCRIPT_HPP
#define DOTLINE_DRAW_SCRIPT_HPP

#include <cstdint>
#include <ostream>
#include <string_view>

namespace dotline::draw {

// Binds the library to this host: video mode 18 with its full-screen clip window. Calls of the
// host's routines are traced to trace when it is not null.
void bind_host(std::ostream* trace);

// Runs the script to its end, or to its first faulty line, which is reported on err as
// "dotline-draw: line N: ..."; returns whether the script was complete.
bool run_script(std::string_view text, std::ostream& err);

// The host's video mode variable.
uint16_t video_mode();

}  // namespace dotline::draw

#endif  // DOTLINE_DRAW_SCRIPT_HPP
