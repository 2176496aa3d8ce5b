// One translation: source text in, screen text and C text out. No I/O of its own.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "front/errors.h"
#include "front/scanner.h"
#include "gen/output.h"

namespace declgen {

// Input files must be shorter than this.
inline constexpr std::size_t kMaxSourceBytes = 65520;

// The source text of a file's bytes: everything before the first Ctrl-Z or NUL.
std::string_view source_text(std::string_view file_bytes);

enum class Outcome {
  generated,         // the C text can be written
  lexical_error,     // the run ends silently with status 1
  syntax_error,      // the report is on the screen; the key wait and the abort line follow
  bad_flow_pattern,  // message() says which; no C text
};

class Translation {
 public:
  Translation();
  ~Translation();
  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;

  // Scans, parses, asserts and checks the source text `text`, which the translation keeps. The
  // screen text so far is in screen(): the phase announcements, and after a syntax error the
  // report up to the key wait (the text after it is kParsingAborted).
  Outcome prepare(std::string text);

  // After `generated`: writes the whole C text to `sink`.
  void generate(TextSink& sink);

  const std::string& screen() const { return screen_; }
  // After `bad_flow_pattern`: the line to show, without the program name.
  const std::string& message() const { return message_; }
  // After `syntax_error`: whether the report has an entry (then the driver waits for a key).
  bool has_report() const;
  // After `lexical_error`: why, and the byte offset where the construct in error starts.
  const ScanResult& lexical_error() const { return lexical_; }
  // After `syntax_error`: the entry shown, its message, position and the offset of its token.
  const ErrorRecord& syntax_error() const;
  // After a lexical error, or a syntax error with a report: the diagnostic for standard error,
  // naming the source text `path` (see front/diagnostic.h); otherwise empty.
  std::string diagnostic(std::string_view path) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string screen_;
  std::string message_;
  ScanResult lexical_;
};

// The whole run in one call, for tests, fuzzing and benchmarks: the screen text as the driver
// would show it for output name `c_name` (the key wait left out), and the C text.
struct TranslateResult {
  Outcome outcome;
  std::string screen;
  std::string c_text;
  std::string message;
  std::string diagnostic;  // naming the source `source_path`
};
TranslateResult translate(std::string_view file_bytes, std::string_view c_name = "NAME.C",
                          std::string_view source_path = "NAME.PRO");

}  // namespace declgen
