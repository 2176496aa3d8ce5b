#include "front/diagnostic.h"

#include <algorithm>
#include <span>
#include <unordered_map>
#include <utility>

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
  // Which groups go, found before any is moved; then the rest moved, not copied: a source can
  // have tens of thousands of warnings.
  std::vector<bool> again(groups.size(), false);
  for (std::size_t k = 1; k < groups.size(); ++k) again[k] = same(groups[k - 1], groups[k]);
  std::vector<Diagnostic> sorted;
  sorted.reserve(list_.size());
  for (std::size_t k = 0; k < groups.size(); ++k) {
    if (again[k]) continue;
    for (std::size_t i = groups[k].begin; i < groups[k].end; ++i) {
      sorted.push_back(std::move(list_[i]));
    }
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
  // A long line is cut to a window around the byte: at its start, at its end, or with the byte in
  // the middle, "..." where it is cut.
  const std::size_t at = offset - start;  // may be past the line, at a CR left out
  std::size_t from = 0;
  bool cut_before = false, cut_after = false;
  if (line.size() > kWindow) {
    constexpr std::size_t kDots = 3, kHalf = (kWindow - 2 * kDots) / 2;
    if (at <= kHalf + kDots) {
      line = line.substr(0, kWindow - kDots);
      cut_after = true;
    } else if (at + kHalf + kDots >= line.size()) {
      from = line.size() - (kWindow - kDots);
      line = line.substr(from);
      cut_before = true;
    } else {
      from = at - kHalf;
      line = line.substr(from, 2 * kHalf);
      cut_before = cut_after = true;
    }
  }
  if (cut_before) d += "...";
  d += line;
  if (cut_after) d += "...";
  d += '\n';
  // A tab under each tab of the line before the token, a blank under every other byte.
  const std::size_t caret_at = d.size();
  if (cut_before) d += "   ";
  d += text.substr(start + from, at - from);
  for (char& c : std::span(d).subspan(caret_at)) {
    if (c != '\t') c = ' ';
  }
  d += "^\n";
}

// The line starts of `text`, for the diagnostics of one list.
class LineStarts {
 public:
  explicit LineStarts(std::string_view text) {
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
      starts_.push_back(i + 1);
    }
  }
  // The start of the line of `offset`, and its number.
  std::pair<std::size_t, std::uint32_t> of(std::size_t offset) const {
    const auto line = std::upper_bound(starts_.begin(), starts_.end(), offset) - 1;
    return {*line, static_cast<std::uint32_t>(line - starts_.begin() + 1)};
  }

 private:
  std::vector<std::size_t> starts_{0};
};

}  // namespace

std::string Repeats::note(std::uint32_t more, std::string_view subject) {
  std::string n = std::to_string(more);
  n += more == 1 ? " more use of '" : " more uses of '";
  n += subject;
  n += "' not shown";
  return n;
}

Repeats limit_repeats(const Diagnostics& list, std::size_t limit) {
  Repeats r;
  if (limit == 0) return r;
  // The diagnostics that can repeat: each a warning (or an error made of one) with a subject,
  // heading its group of notes.
  const auto repeating = [&](std::size_t i) {
    return list[i].severity != Severity::note && !list[i].subject.empty();
  };
  struct Count {
    std::uint32_t total = 0, seen = 0;
    std::size_t summary = 0;  // the index of its summary + 1, while its first left out is sought
  };
  std::unordered_map<std::string, Count> counts;
  // The count of a diagnostic's warning and subject; the last one found is looked at first, for
  // the repeats of one name tend to come together.
  const Diagnostic* last = nullptr;
  Count* last_count = nullptr;
  const auto count = [&](const Diagnostic& d) -> Count& {
    if (last == nullptr || last->warning != d.warning || last->subject != d.subject) {
      std::string k(1, static_cast<char>(d.warning));
      k += d.subject;
      last = &d;
      last_count = &counts[k];
    }
    return *last_count;
  };
  bool any_over = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (repeating(i)) any_over |= ++count(list[i]).total > limit;
  }
  if (!any_over) return r;
  r.hidden.assign(list.size(), false);
  bool hiding = false;  // the notes of a diagnostic left out go with it
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].severity == Severity::note) {
      r.hidden[i] = hiding;
      if (!hiding && !r.summaries.empty() && r.summaries.back().after + 1 == i) {
        r.summaries.back().after = i;
      }
      continue;
    }
    hiding = false;
    if (!repeating(i)) continue;
    Count& c = count(list[i]);
    ++c.seen;
    if (c.seen == limit && c.total > limit) {
      r.summaries.push_back({i, 0, c.total - c.seen});
      c.summary = r.summaries.size();
    } else if (c.seen > limit) {
      hiding = r.hidden[i] = true;
      if (c.summary != 0) {
        r.summaries[c.summary - 1].first = i;
        c.summary = 0;
      }
    }
  }
  return r;
}

std::string render(std::string_view path, std::string_view text, const Diagnostics& list,
                   std::size_t repeat_limit) {
  std::string all;
  if (list.empty()) return all;
  if (list.size() == 1) {
    // One diagnostic (a syntax error, most often) needs no table of the line starts.
    const std::size_t offset = std::min<std::size_t>(list[0].offset, text.size());
    const LineColumn at = line_column(text, offset);
    render_at(path, text, list[0], offset - (at.column - 1), at.line, all);
    return all;
  }
  const LineStarts lines(text);
  const auto one = [&](const Diagnostic& d) {
    const auto [start, number] = lines.of(std::min<std::size_t>(d.offset, text.size()));
    render_at(path, text, d, start, number, all);
  };
  for_each_shown(list, repeat_limit, [&](const Diagnostic& d, std::uint32_t) { one(d); });
  return all;
}

}  // namespace declgen
