// The one place where the protocol's positions meet the translator's byte offsets. A position
// is a line (lines end at LF, CR LF or a lone CR, as the protocol counts them) and a character
// counted in the code units the client and the server agreed on; an offset counts the bytes of
// the code page 437 text, one per character of the editor's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/cp437.h"

namespace declgen::lsp {

enum class Encoding : std::uint8_t { utf8, utf16 };

struct Position {
  std::uint32_t line = 0;
  std::uint32_t character = 0;
};

// A document's text in code page 437, with what it takes to convert positions.
class TextMap {
 public:
  TextMap() : TextMap(Encoded{}, Encoding::utf16) {}
  TextMap(Encoded text, Encoding encoding);

  const std::string& bytes() const { return text_; }
  const std::vector<Unmappable>& unmappable() const { return unmappable_; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(text_.size()); }

  // The position of byte `offset` (at most size(), the end).
  Position position(std::uint32_t offset) const;
  // The offset of a position: a line past the last is the end of the text, a character past the
  // end of its line is the end of the line, a character inside a character's code units is that
  // character.
  std::uint32_t offset(Position p) const;

 private:
  // The code units of the character at `offset`.
  std::uint32_t units(std::uint32_t offset) const;
  // Where the text of line `line` ends, before its line end.
  std::uint32_t line_end(std::size_t line) const;

  std::string text_;
  std::vector<Unmappable> unmappable_;
  std::vector<std::uint32_t> line_starts_;
  Encoding encoding_;
  // The last position found: the diagnostics of a text come in source order, so that on a long
  // line the count goes on from there instead of from the line's start.
  mutable std::uint32_t last_offset_ = 0;
  mutable Position last_;
};

}  // namespace declgen::lsp
