// Code page 437, the character set of the declaration files, and UTF-8, the protocol's: the
// editor's text is encoded to the bytes the translator reads, and everything the translator says
// is decoded before it goes out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"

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

using declgen::append_utf8;
using declgen::cp437_char;
using declgen::to_utf8;

}  // namespace declgen::lsp
