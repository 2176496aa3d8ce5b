#include "front/diagnostic.h"

#include <algorithm>
#include <span>

namespace declgen {

void Diagnostics::sort_warnings() {
  // Each group is a warning and the notes after it; groups move whole.
  struct Group {
    std::uint32_t offset;
    std::size_t begin;
    std::size_t end;
  };
  std::vector<Group> groups;
  for (std::size_t i = 0; i < list_.size(); ++i) {
    if (list_[i].severity == Severity::note && !groups.empty()) {
      groups.back().end = i + 1;
    } else {
      groups.push_back({list_[i].offset, i, i + 1});
    }
  }
  if (groups.empty()) return;
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.offset < b.offset; });
  // A check that meets one use twice (a declaration that declares several names) says it once.
  const auto same = [&](const Group& a, const Group& b) {
    if (a.end - a.begin != b.end - b.begin) return false;
    for (std::size_t i = 0; i < a.end - a.begin; ++i) {
      const Diagnostic& x = list_[a.begin + i];
      const Diagnostic& y = list_[b.begin + i];
      if (x.offset != y.offset || x.severity != y.severity || x.message != y.message) return false;
    }
    return true;
  };
  std::vector<Diagnostic> sorted;
  sorted.reserve(list_.size());
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const Group& g = groups[k];
    if (k != 0 && same(groups[k - 1], g)) continue;
    for (std::size_t i = g.begin; i < g.end; ++i) sorted.push_back(list_[i]);
  }
  list_.swap(sorted);
}

bool Diagnostics::warnings_as_errors() {
  bool any = false;
  for (Diagnostic& d : list_) {
    if (d.severity != Severity::warning) continue;
    d.severity = Severity::error;
    any = true;
  }
  return any;
}

std::size_t Diagnostics::warnings() const {
  return static_cast<std::size_t>(
      std::count_if(list_.begin(), list_.end(),
                    [](const Diagnostic& d) { return d.severity == Severity::warning; }));
}

LineColumn line_column(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, offset);
  // A plain loop with a 32-bit count, which the compiler vectorises; std::count over the 64 KB
  // SYNERR input costs five times the instructions and the translation 5 % more.
  std::uint32_t line = 1;
  for (const char c : before) line += c == '\n' ? 1 : 0;
  const std::size_t lf = before.rfind('\n');
  const std::size_t line_start = lf == std::string_view::npos ? 0 : lf + 1;
  return {line, static_cast<std::uint32_t>(offset - line_start + 1)};
}

namespace {

constexpr std::string_view severity_word(Severity s) {
  switch (s) {
    case Severity::error:
      return "error";
    case Severity::warning:
      return "warning";
    case Severity::note:
      return "note";
  }
  return "";
}

}  // namespace

namespace {

// The three lines of `diag`, whose line starts at byte `start` and has the number `line`.
void render_at(std::string_view path, std::string_view text, const Diagnostic& diag,
               std::size_t start, std::uint32_t line_number, std::string& d) {
  const std::size_t offset = std::min<std::size_t>(diag.offset, text.size());
  std::size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(start, end - start);
  // Whether the line ends at an LF or at the end of the text, a CR before that is no part of it.
  if (line.ends_with('\r')) line.remove_suffix(1);

  d += path;
  d += ':';
  d += std::to_string(line_number);
  d += ':';
  d += std::to_string(offset - start + 1);
  d += ": ";
  d += severity_word(diag.severity);
  d += ": ";
  d += diag.message;
  if (diag.warning != Warning::none) {
    d += diag.severity == Severity::warning ? " [-W" : " [-Werror=";
    d += info(diag.warning).name;
    d += ']';
  }
  d += '\n';
  d += line;
  d += '\n';
  // A tab under each tab of the line before the token, a blank under every other byte.
  const std::size_t caret_at = d.size();
  d += text.substr(start, offset - start);
  for (char& c : std::span(d).subspan(caret_at)) {
    if (c != '\t') c = ' ';
  }
  d += "^\n";
}

}  // namespace

std::string render(std::string_view path, std::string_view text, const Diagnostic& diag) {
  const std::size_t offset = std::min<std::size_t>(diag.offset, text.size());
  const LineColumn at = line_column(text, offset);
  std::string d;
  render_at(path, text, diag, offset - (at.column - 1), at.line, d);
  return d;
}

std::string render(std::string_view path, std::string_view text, const Diagnostics& list) {
  std::string all;
  if (list.empty()) return all;
  if (list.size() == 1) return render(path, text, list[0]);
  // The start of every line, once for all diagnostics.
  std::vector<std::size_t> starts{0};
  for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
    starts.push_back(i + 1);
  }
  for (const Diagnostic& d : list) {
    const std::size_t offset = std::min<std::size_t>(d.offset, text.size());
    const auto line = std::upper_bound(starts.begin(), starts.end(), offset) - 1;
    render_at(path, text, d, *line, static_cast<std::uint32_t>(line - starts.begin() + 1), all);
  }
  return all;
}

std::string_view lexical_message(LexError error) {
  switch (error) {
    case LexError::identifier_too_long:
      return "identifier longer than 250 characters";
    case LexError::string_too_long:
      return "string longer than 64 characters";
    case LexError::string_not_closed:
      return "string not closed on its line";
    case LexError::comment_not_closed:
      return "comment not closed";
    case LexError::none:
      break;
  }
  return "";
}

}  // namespace declgen
