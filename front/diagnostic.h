// The diagnostics of one translation and their rendering in the form editors and build-log
// parsers read:
//
//   PATH:LINE:COL: error|warning|note: MESSAGE
//   SOURCE LINE
//   CARET LINE
//
// LINE is 1 + the LF bytes before the byte the diagnostic points at, COL is 1 + the bytes from
// the start of its line to it (a tab counts 1). The source line is shown without its LF and
// without a CR at its end; the caret line has a tab under each tab of the line before the byte,
// a blank under every other byte, then "^".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "front/scanner.h"
#include "front/warnings.h"

namespace declgen {

enum class Severity : std::uint8_t { error, warning, note };

// One diagnostic: its severity, the byte offset of the token it points at, its message, and for a
// warning (or an error that -Werror made of one) which warning it is.
struct Diagnostic {
  Severity severity = Severity::error;
  std::uint32_t offset = 0;
  std::string message;
  Warning warning = Warning::none;
};

// The diagnostics of one translation, in the order they are shown: the warnings, each followed by
// its notes, in source order; then at most one error.
class Diagnostics {
 public:
  // Which warnings are kept; all of those on by default, unless set.
  void set_enabled(const WarningSet& warnings) { enabled_ = warnings; }
  bool enabled(Warning w) const { return enabled_.enabled(w); }

  // A warning, and the notes that belong to it, added right after it. A warning that is not
  // enabled is dropped, and its notes with it: then false.
  bool warning(Warning w, std::uint32_t offset, std::string message) {
    dropping_ = !enabled_.enabled(w);
    if (dropping_) return false;
    list_.push_back({Severity::warning, offset, std::move(message), w});
    return true;
  }
  void note(std::uint32_t offset, std::string message) {
    if (dropping_) return;
    list_.push_back({Severity::note, offset, std::move(message)});
  }
  // The error that ends the translation; it comes after every warning.
  void error(std::uint32_t offset, std::string message) {
    dropping_ = false;
    list_.push_back({Severity::error, offset, std::move(message)});
  }
  // -Werror: every warning becomes an error (it keeps its warning, which the rendering names).
  // Whether there was one.
  bool warnings_as_errors();

  // Puts the warnings (each with its notes) in source order; warnings at one offset stay in the
  // order they were made. Called once the checks are done, before an error is added.
  void sort_warnings();

  void clear() {
    list_.clear();
    dropping_ = false;
  }
  bool empty() const { return list_.empty(); }
  std::size_t size() const { return list_.size(); }
  const Diagnostic& operator[](std::size_t i) const { return list_[i]; }
  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }
  // The error that ended the translation, if there is one (not one that -Werror made).
  const Diagnostic* error() const {
    return !list_.empty() && list_.back().severity == Severity::error &&
                   list_.back().warning == Warning::none
               ? &list_.back()
               : nullptr;
  }
  std::size_t warnings() const;

 private:
  std::vector<Diagnostic> list_;
  WarningSet enabled_;
  bool dropping_ = false;
};

struct LineColumn {
  std::uint32_t line;
  std::uint32_t column;
};

// The line and column of byte `offset` of `text` (offset may be text.size(), the end).
LineColumn line_column(std::string_view text, std::size_t offset);

// The three lines of `d` about `text`, read from `path`, each ending in LF.
std::string render(std::string_view path, std::string_view text, const Diagnostic& d);
// All of them, in order.
std::string render(std::string_view path, std::string_view text, const Diagnostics& list);

// Why a scan failed, in the words of a diagnostic.
std::string_view lexical_message(LexError error);

}  // namespace declgen
