// The error record of the parser and the syntax error report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "front/token.h"

namespace declgen {

// Keeps the first entry made at the furthest position reached (positions compared as signed
// 16-bit values), with the byte offset of the token the entry was made at. Messages view static
// storage.
class ErrorRecord {
 public:
  // An entry for the token at byte `offset`.
  void record_error(std::string_view message, std::uint16_t offset) {
    const std::int16_t pos = position_of(offset);
    if (has_ && pos_ >= pos) return;
    has_ = true;
    message_ = message;
    pos_ = pos;
    offset_ = offset;
  }
  void clear() { has_ = false; }
  bool has() const { return has_; }
  std::string_view message() const { return message_; }
  std::int16_t pos() const { return pos_; }
  std::uint16_t offset() const { return offset_; }

 private:
  bool has_ = false;
  std::string_view message_;
  std::int16_t pos_ = 0;
  std::uint16_t offset_ = 0;
};

// "<token text> expected" for `expect`, "Identifier expected" for an identifier.
std::string_view expected_message(Kind kind);

// The report up to the key wait: message, position and hint (empty for an empty record).
void report_syntax_error(const ErrorRecord& record, std::string& screen);

// The text shown after the key wait.
inline constexpr std::string_view kParsingAborted = ">> Parsing aborted\n";

}  // namespace declgen
