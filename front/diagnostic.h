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
// a blank under every other byte, then "^". A line longer than kWindow bytes is shown as a window
// of kWindow columns around the byte, "..." standing for the cut parts; COL stays the true one.
//
// Standard error grows at most linearly with the source: besides the window, of the diagnostics
// of one warning about one source name only the first few are shown (see limit_repeats).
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
// warning (or an error that -Werror made of one) which warning it is and, where the warning can
// repeat once for each use of a name, that name (else empty).
struct Diagnostic {
  Severity severity = Severity::error;
  std::uint32_t offset = 0;
  std::string message;
  Warning warning = Warning::none;
  std::string subject = {};
};

// The diagnostics of one translation, in the order they are shown: the warnings, each followed by
// its notes, in source order; then at most one error, with its notes.
class Diagnostics {
 public:
  // Which warnings are kept; all of those on by default, unless set.
  void set_enabled(const WarningSet& warnings) { enabled_ = warnings; }
  bool enabled(Warning w) const { return enabled_.enabled(w); }

  // A warning, and the notes that belong to it, added right after it. A warning that is not
  // enabled is dropped, and its notes with it: then false.
  bool warning(Warning w, std::uint32_t offset, std::string message, std::string subject = {}) {
    dropping_ = !enabled_.enabled(w);
    if (dropping_) return false;
    list_.push_back({Severity::warning, offset, std::move(message), w, std::move(subject)});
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
    for (auto d = list_.rbegin(); d != list_.rend(); ++d) {
      if (d->severity == Severity::note) continue;  // the notes that follow the error
      return d->severity == Severity::error && d->warning == Warning::none ? &*d : nullptr;
    }
    return nullptr;
  }
  std::size_t warnings() const;

 private:
  std::vector<Diagnostic> list_;
  WarningSet enabled_;
  bool dropping_ = false;
};

// `text` in single quotes, as a message quotes a name or a token.
inline std::string quoted(std::string_view text) {
  std::string q = "'";
  q += text;
  q += '\'';
  return q;
}

struct LineColumn {
  std::uint32_t line;
  std::uint32_t column;
};

// The line and column of byte `offset` of `text` (offset may be text.size(), the end).
LineColumn line_column(std::string_view text, std::size_t offset);

// The widest a source line is shown, in bytes, "..." included.
inline constexpr std::size_t kWindow = 120;

// How many diagnostics of one warning about one subject are shown, by default.
inline constexpr std::size_t kRepeatLimit = 3;

// What the limit of repeats leaves out of a list: of the diagnostics of one warning with one
// subject, the first `limit` are shown, each with its notes, and the others are not; after the
// last one shown (and its notes) comes one note at the first left out, "N more uses of 'x' not
// shown". Other diagnostics are always shown.
struct Repeats {
  struct Summary {
    std::size_t after;   // the index of the last diagnostic of the group it follows
    std::size_t first;   // the index of the first diagnostic left out
    std::uint32_t more;  // how many of the warning were left out
  };
  std::vector<bool> hidden;        // by index; empty when nothing is left out
  std::vector<Summary> summaries;  // in the order of `after`

  bool shown(std::size_t i) const { return hidden.empty() || !hidden[i]; }
  // The text of the note that sums them up.
  static std::string note(std::uint32_t more, std::string_view subject);
};
// `limit` 0: no limit, everything shown.
Repeats limit_repeats(const Diagnostics& list, std::size_t limit);

// Calls `f(d, more)` for each diagnostic of `list` that the limit of repeats shows, in order, and
// for each summing note right after the group it follows, `more` being the count that note sums
// up (0 for every other diagnostic).
template <typename F>
void for_each_shown(const Diagnostics& list, std::size_t limit, F&& f) {
  const Repeats repeats = limit_repeats(list, limit);
  std::size_t next = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!repeats.shown(i)) continue;
    f(list[i], std::uint32_t{0});
    if (next < repeats.summaries.size() && repeats.summaries[next].after == i) {
      const Repeats::Summary& s = repeats.summaries[next++];
      const Diagnostic& first = list[s.first];
      f(Diagnostic{Severity::note, first.offset, Repeats::note(s.more, first.subject)}, s.more);
    }
  }
}

// The three lines of each diagnostic about `text`, read from `path`, each ending in LF, in order,
// within the limit of repeats (0: all of them).
std::string render(std::string_view path, std::string_view text, const Diagnostics& list,
                   std::size_t repeat_limit = kRepeatLimit);

}  // namespace declgen
