// Code page 437, the character set of the declaration files, and UTF-8, the protocol's: the
// editor's text is encoded to the bytes the translator reads, and everything the translator says
// is decoded before it goes out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace declgen::lsp {

// A character of the editor's text that code page 437 does not have: where it stands in the
// encoded bytes, and what it was.
struct Unmappable {
  std::uint32_t offset;
  char32_t code_point;
};

// The byte that stands for an unmappable character: one byte, so that every later offset stays
// right, and one that is no part of a name, a string's end or a line end.
inline constexpr char kStandIn = '?';

struct Encoded {
  std::string bytes;  // one byte per character of the text
  std::vector<Unmappable> unmappable;
};

// The text `utf8` (as JSON strings are, valid UTF-8; a malformed byte counts as one unmappable
// U+FFFD) in code page 437.
Encoded encode_cp437(std::string_view utf8);

// The Unicode character of a code page 437 byte. 0-127 are ASCII, control characters included.
char32_t cp437_char(unsigned char byte);

// The bytes `cp437` in UTF-8.
std::string to_utf8(std::string_view cp437);

// Appends the UTF-8 form of `c`.
void append_utf8(std::string& out, char32_t c);

}  // namespace declgen::lsp
