// The error record of the parser and the syntax error report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "front/token.h"

namespace declgen {

// A message of the error record: as the screen shows it, and as the diagnostic on standard error
// says it. The two differ only where the screen's text would say nothing: the expectation of a
// string shows the empty token text of a string on the screen.
struct SyntaxMessage {
  std::string_view screen;
  std::string_view diagnostic;
};

// The same text on the screen and in the diagnostic.
constexpr SyntaxMessage same_message(std::string_view text) {
  return {text, text};
}

// Keeps two entries of the failing steps: the screen's, the first one made at the furthest
// position (positions compared as signed 16-bit values, so that past byte 32,767 they wrap), and
// the diagnostic's, the first one made at the furthest byte offset. Below 32,768 bytes they are
// the same entry. Messages are static.
class ErrorRecord {
 public:
  // An entry for the token at byte `offset`.
  void record_error(const SyntaxMessage& message, std::uint16_t offset) {
    const std::int16_t pos = position_of(offset);
    if (!has_) {
      has_ = true;
      screen_ = furthest_ = &message;
      pos_ = pos;
      offset_ = offset;
      return;
    }
    if (pos > pos_) {
      screen_ = &message;
      pos_ = pos;
    }
    if (offset > offset_) {
      furthest_ = &message;
      offset_ = offset;
    }
  }
  void clear() { has_ = false; }
  bool has() const { return has_; }
  // The screen's entry: its message and position.
  std::string_view message() const { return screen_->screen; }
  std::int16_t pos() const { return pos_; }
  // The diagnostic's entry: its message and the byte offset of its token.
  std::string_view furthest_message() const { return furthest_->diagnostic; }
  std::uint16_t offset() const { return offset_; }

 private:
  bool has_ = false;
  const SyntaxMessage* screen_ = nullptr;
  const SyntaxMessage* furthest_ = nullptr;
  std::int16_t pos_ = 0;
  std::uint16_t offset_ = 0;
};

// "<token text> expected" for `expect`, "Identifier expected" for an identifier.
const SyntaxMessage& expected_message(Kind kind);

// The report up to the key wait: message, position and hint (empty for an empty record).
void report_syntax_error(const ErrorRecord& record, std::string& screen);

// The text shown after the key wait.
inline constexpr std::string_view kParsingAborted = ">> Parsing aborted\n";

}  // namespace declgen
