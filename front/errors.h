// The error record of the parser and the syntax error report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "front/token.h"

namespace declgen {

// Keeps the first entry made at the furthest position reached (positions compared as signed
// 16-bit values). Messages view static storage.
class ErrorRecord {
 public:
  void record_error(std::string_view message, std::int16_t pos) {
    if (has_ && pos_ >= pos) return;
    has_ = true;
    message_ = message;
    pos_ = pos;
  }
  void clear() { has_ = false; }
  bool has() const { return has_; }
  std::string_view message() const { return message_; }
  std::int16_t pos() const { return pos_; }

 private:
  bool has_ = false;
  std::string_view message_;
  std::int16_t pos_ = 0;
};

// "<token text> expected" for `expect`, "Identifier expected" for an identifier.
std::string_view expected_message(Kind kind);

// The report up to the key wait: message, position and hint (empty for an empty record).
void report_syntax_error(const ErrorRecord& record, std::string& screen);

// The text shown after the key wait.
inline constexpr std::string_view kParsingAborted = ">> Parsing aborted\n";

}  // namespace declgen
