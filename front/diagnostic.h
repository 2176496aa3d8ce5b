// Diagnostics in the form editors and build-log parsers read:
//
//   PATH:LINE:COL: error: MESSAGE
//   SOURCE LINE
//   CARET LINE
//
// LINE is 1 + the LF bytes before the byte in error, COL is 1 + the bytes from the start of its
// line to it (a tab counts 1). The source line is shown without its LF and without a CR before
// it; the caret line has a tab under each tab of the line before the byte, a blank under every
// other byte, then "^".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "front/scanner.h"

namespace declgen {

struct LineColumn {
  std::uint32_t line;
  std::uint32_t column;
};

// The line and column of byte `offset` of `text` (offset may be text.size(), the end).
LineColumn line_column(std::string_view text, std::size_t offset);

// The three lines for an error at byte `offset` of `text`, read from `path`, each ending in LF.
std::string diagnostic(std::string_view path, std::string_view text, std::size_t offset,
                       std::string_view message);

// Why a scan failed, in the words of a diagnostic.
std::string_view lexical_message(LexError error);

// The message of a syntax error's diagnostic for the screen's message `screen_message`: the
// same, except that the expectation of a string, shown on the screen by its empty token text,
// reads "string expected".
std::string_view syntax_message(std::string_view screen_message);

}  // namespace declgen
