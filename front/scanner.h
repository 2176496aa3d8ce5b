// The scanner: source text to positioned tokens.
#pragma once

#include <string>
#include <string_view>

#include "base/names.h"
#include "front/token.h"

namespace declgen {

// Longest identifier and longest string the scanner accepts.
inline constexpr std::size_t kMaxIdentifier = 250;
inline constexpr std::size_t kMaxString = 64;

// Scans `text`, which ends at its first NUL (or at its size). Identifier texts, with A-Z folded
// to a-z, are entered in `symbols` and view its storage; string texts view a copy of `text` that
// `tokens` keeps, or, when `padded` says that Tokens::kTextPadding readable bytes follow the text,
// and the first of them is a NUL or Ctrl-Z, the text itself. Returns false on a lexical error (an
// over-long identifier or string, a string not closed on its line, an unclosed block comment);
// `tokens` is then unspecified.
bool scan(std::string_view text, Symbols& symbols, Tokens& tokens, bool padded = false);

// The same scan, one construct at a time throughout. scan() takes plain stretches in blocks of
// characters; this one is kept to check it against.
bool scan_bytewise(std::string_view text, Symbols& symbols, Tokens& tokens, bool padded = false);

}  // namespace declgen
