// The error record of the parser and the syntax error report.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "front/diagnostic.h"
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

// What a failing step expected, in the user's words: each code stands for a place in the grammar
// (see describe_syntax_error). The screen's message says which rule failed; this says what would
// have fitted there.
enum class Expect : std::uint8_t {
  none,
  end,            // tokens left over after the last section
  section,        // a section keyword where a section may begin
  after_global,   // "domains", "predicates" or "database" after "global"
  db_minus,       // "-" and a name after "database" (it may also be left out)
  db_name,        // the name of a database after "database -"
  domain_decl,    // the first name of a domain declaration
  domain_name,    // a further name of a domain declaration, after ","
  equal,          // "=" after the names of a domain declaration
  list_mark,      // "*" or "+" after a name on the right of "=" (it may also be left out)
  alternative,    // the functor of an alternative, after "=", "reference" or ";"
  arg_name,       // a domain name in the arguments of an alternative
  args_close,     // ")" at the end of the arguments of an alternative
  pred_decl,      // the name of a predicate, where a predicate may begin
  param_name,     // a domain name in a parameter list
  params_close,   // ")" at the end of a parameter list
  parms_sep,      // "," or "." after a parameter list (either may also be left out)
  minus_flows,    // "-" and the flow patterns after a parameter list of a global predicate
  minus_nullarg,  // "-" after the name of a global predicate (it may also be left out)
  flowpattern,    // "(" of a flow pattern after "-" or ","
  flow,           // a flow in a flow pattern
  flow_close,     // ")" at the end of a flow pattern
  language_name,  // the name of a language after "language"
  ext_string,     // a string after "as"
};

// A token index where an expectation has no name of its own to speak of.
inline constexpr std::uint32_t kNoContext = 0xFFFFFFFF;

// What was expected at one place: the code and the index of the token it speaks of (the name of
// the declaration, the predicate or the functor), or kNoContext.
struct Expectation {
  Expect what = Expect::none;
  std::uint32_t context = kNoContext;
};

// Keeps two entries of the failing steps: the screen's, the first one made at the furthest
// position (positions compared as signed 16-bit values, so that past byte 32,767 they wrap), and
// the diagnostic's, the first one made at the furthest byte offset. Below 32,768 bytes they are
// the same entry. Messages are static. Beside the diagnostic's entry it keeps the first few
// expectations made at its offset, and the first expectation that found no token left: what
// the diagnostic says was expected.
class ErrorRecord {
 public:
  static constexpr std::size_t kExpectations = 8;

  // An entry for the token at byte `offset`.
  void record_error(const SyntaxMessage& message, std::uint16_t offset, Expectation expected = {}) {
    const std::int16_t pos = position_of(offset);
    if (!has_) {
      has_ = true;
      screen_ = furthest_ = &message;
      pos_ = pos;
      offset_ = offset;
      expected_[0] = expected;
      count_ = 1;
      return;
    }
    if (pos > pos_) {
      screen_ = &message;
      pos_ = pos;
    }
    if (offset > offset_) {
      furthest_ = &message;
      offset_ = offset;
      expected_[0] = expected;
      count_ = 1;
    } else if (offset == offset_ && count_ < kExpectations) {
      expected_[count_++] = expected;
    }
  }
  // A step that found no token left: it records nothing, but the first one is kept.
  void record_at_end(Expectation expected) {
    if (at_end_.what == Expect::none) at_end_ = expected;
  }
  void clear() {
    has_ = false;
    count_ = 0;
    at_end_ = {};
  }
  bool has() const { return has_; }
  // The screen's entry: its message and position.
  std::string_view message() const { return screen_->screen; }
  std::int16_t pos() const { return pos_; }
  // The diagnostic's entry: its message and the byte offset of its token.
  std::string_view furthest_message() const { return furthest_->diagnostic; }
  std::uint16_t offset() const { return offset_; }
  // What the steps that failed at offset() expected, in the order they failed.
  std::span<const Expectation> expected() const { return {expected_.data(), count_}; }
  // The first expectation that met the end of the tokens (what: none if none did).
  Expectation at_end() const { return at_end_; }

 private:
  bool has_ = false;
  std::uint8_t count_ = 0;
  const SyntaxMessage* screen_ = nullptr;
  const SyntaxMessage* furthest_ = nullptr;
  std::int16_t pos_ = 0;
  std::uint16_t offset_ = 0;
  Expectation at_end_;
  std::array<Expectation, kExpectations> expected_{};
};

// "<token text> expected" for `expect`, "Identifier expected" for an identifier.
const SyntaxMessage& expected_message(Kind kind);

// The report up to the key wait: message, position and hint (empty for an empty record).
void report_syntax_error(const ErrorRecord& record, std::string& screen);

// The error of a failed parse as standard error shows it: what was expected at the diagnostic's
// entry and what was found there, in the user's words, then a note for each common mistake that
// the tokens around it show. `text` is the source text of `tokens`.
void describe_syntax_error(const ErrorRecord& record, const Tokens& tokens, std::string_view text,
                           Diagnostics& out);

// A lexical error as standard error shows it: what is wrong, and what was left open, with a note
// where it helps.
void describe_lexical_error(const ScanResult& scan, std::string_view text, Diagnostics& out);

// The text shown after the key wait.
inline constexpr std::string_view kParsingAborted = ">> Parsing aborted\n";

}  // namespace declgen
