// One translation: source text in, screen text and C text out. No I/O of its own.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "front/diagnostic.h"
#include "front/errors.h"
#include "front/scanner.h"
#include "front/token.h"
#include "front/tree.h"
#include "gen/output.h"

namespace declgen {

class CModel;

// Input files must be shorter than this.
inline constexpr std::size_t kMaxSourceBytes = 65520;

// The source text of a file's bytes: everything before the first Ctrl-Z or NUL. This is the one
// place where the text is cut; the scanner reads the text it is given to its end.
std::string_view source_text(std::string_view file_bytes);

enum class Outcome {
  generated,           // the C text can be written
  lexical_error,       // the error of diagnostics() says which; the screen has nothing after it
  syntax_error,        // the report is on the screen; the key wait and the abort line follow
  bad_flow_pattern,    // the error of diagnostics() says which; no C text
  warnings_as_errors,  // -Werror, and there were warnings, now errors; no C text
};

// What the command line chooses for a translation.
struct TranslateOptions {
  WarningSet warnings;
  bool werror = false;  // every warning is an error, and then no C text is written
};

class Translation {
 public:
  Translation();
  ~Translation();
  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;

  // Scans, parses, asserts and checks the source text of the file's bytes `bytes` (source_text),
  // which the translation keeps. The screen text so far is in screen(): the phase announcements,
  // and after a syntax error the report up to the key wait (the text after it is
  // kParsingAborted). What is to be said about the source is in diagnostics().
  Outcome prepare(std::string bytes, const TranslateOptions& options = {});

  // After `generated`: writes the whole C text to `sink`.
  void generate(TextSink& sink);

  const std::string& screen() const { return screen_; }
  // After `syntax_error`: whether the report has an entry (then the driver waits for a key).
  bool has_report() const;
  // The verdict of the scan: after `lexical_error`, why, and the byte offset where the construct
  // in error starts.
  const ScanResult& scan_result() const { return scan_; }
  // After `syntax_error`: the entries of the error record.
  const ErrorRecord& syntax_error() const;
  // The warnings (each with its notes) in source order, then the error that ended the
  // translation, if one did: a lexical error, a syntax error with a report, a flow pattern that
  // does not fit.
  const Diagnostics& diagnostics() const { return diagnostics_; }
  // After `generated`, `bad_flow_pattern` or `warnings_as_errors`: the C model of the file
  // (gen/model.h), every C name with its kind, scope, text, type text and source token; it
  // lives as long as the translation. Else null.
  const CModel* c_model() const;
  // The source text the offsets of the diagnostics count in.
  std::string_view text() const;
  // The diagnostics as standard error shows them, naming the source text `path`, with at most
  // `repeat_limit` of one warning about one name (0: all; see front/diagnostic.h); empty when
  // there are none.
  std::string diagnostic(std::string_view path, std::size_t repeat_limit = kRepeatLimit) const;

  // What the front end made, for readers of the source such as the language server; each lives
  // as long as this translation. The tokens of the scan (after a lexical error those before it),
  // empty before a prepare; the tree, after a parse that succeeded, else null.
  const Tokens& tokens() const;
  // The bytes of what a diagnostic at `offset` points at: the token that starts there, or for a
  // lexical error the construct it names, within its line; 0 at the end of the text.
  std::uint32_t token_length(std::uint32_t offset) const;
  const DeclSections* tree() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string screen_;
  ScanResult scan_;
  Diagnostics diagnostics_;
};

// The whole run in one call, for tests, fuzzing and benchmarks: the screen text as the driver
// would show it for output name `c_name` (the key wait left out), and the C text.
struct TranslateResult {
  Outcome outcome;
  std::string screen;
  std::string c_text;
  Diagnostics diagnostics;
  std::string diagnostic;  // all of them rendered, naming the source `source_path`
};
TranslateResult translate(std::string_view file_bytes, std::string_view c_name = "NAME.C",
                          std::string_view source_path = "NAME.PRO",
                          const TranslateOptions& options = {});

}  // namespace declgen
