// The scanner: source text to positioned tokens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/names.h"
#include "front/token.h"

namespace declgen {

// Longest identifier and longest string the scanner accepts.
inline constexpr std::size_t kMaxIdentifier = 250;
inline constexpr std::size_t kMaxString = 64;

// Why a scan stopped short.
enum class LexError : std::uint8_t {
  none,
  identifier_too_long,  // more than kMaxIdentifier characters
  string_too_long,      // more than kMaxString characters between the quotes
  string_not_closed,    // no closing quote before the next LF or the end of the text
  comment_not_closed,   // a block comment, with those nested in it, open at the end of the text
};

// The verdict of a scan: no error, or the error and the byte offset where the construct in
// error starts (an identifier's first character, a string's opening quote, the "/" of the
// outermost comment left open).
struct ScanResult {
  LexError error = LexError::none;
  std::uint32_t offset = 0;
  bool ok() const { return error == LexError::none; }
};

// Scans `text`, which holds no NUL, into `tokens`; `text` must outlive
// them. Identifier texts, with A-Z folded to a-z, are entered in `symbols`, and so are the
// keywords (enter_keywords). After an error `tokens` holds the tokens before it. The text is a
// std::string for the NUL that it keeps after its last character: the scanner's loops stop at
// that end mark instead of checking the end at every character.
ScanResult scan(const std::string& text, Symbols& symbols, Tokens& tokens);
// A temporary text would not outlive the tokens.
ScanResult scan(std::string&& text, Symbols& symbols, Tokens& tokens) = delete;

// The bytes of `text` that the token `t` of its scan was made from: an identifier's or keyword's
// letters, digits and "_", a string with its quotes, the one character of any other token.
std::string_view token_source(std::string_view text, const Token& t);

// How many bytes from `from` on may stand in an identifier (digits, letters of code page 437,
// "_").
std::size_t identifier_length(std::string_view text, std::size_t from);

}  // namespace declgen
