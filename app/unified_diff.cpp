#include "app/unified_diff.h"

#include <dtl/dtl.hpp>

#include <vector>

namespace declgen {
namespace {

// The largest edit distance (lines removed and added) searched for a shortest edit script.
constexpr long long kMaxEdits = 1000;

// The lines of `text`, each with its line feed (the last one may have none).
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t n = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, n));
    text.remove_prefix(n);
  }
  return lines;
}

void put_line(std::string& out, char mark, std::string_view line) {
  out += mark;
  out += line;
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

// "start,count" of a hunk's side; an empty side names the line before it, as diff does.
void put_range(std::string& out, long long start, long long count) {
  if (count == 0) --start;
  out += std::to_string(start);
  if (count != 1) out += ',' + std::to_string(count);
}

}  // namespace

std::string unified_diff(std::string_view old_text, std::string_view new_text,
                         std::string_view old_label, std::string_view new_label) {
  if (old_text == new_text) return {};
  std::vector<std::string_view> a = lines_of(old_text);
  std::vector<std::string_view> b = lines_of(new_text);
  // The lines common to both ends need no search; only the middle is compared.
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
    ++tail;
  }
  // Up to 3 lines of context on each side of the middle.
  const std::size_t context = 3;
  const std::size_t from = head > context ? head - context : 0;
  const std::size_t keep = tail > context ? tail - context : 0;
  const std::vector<std::string_view> a_mid(a.begin() + static_cast<std::ptrdiff_t>(from),
                                            a.end() - static_cast<std::ptrdiff_t>(keep));
  const std::vector<std::string_view> b_mid(b.begin() + static_cast<std::ptrdiff_t>(from),
                                            b.end() - static_cast<std::ptrdiff_t>(keep));
  // Wu, Manber and Myers' O(NP) comparison. The path it records grows with the edit distance
  // squared, so the distance is found first, in memory that grows with the lines only; past
  // kMaxEdits the middle is shown as removed and added whole, which is as readable for texts that
  // have so little in common.
  using Diff = dtl::Diff<std::string_view, std::vector<std::string_view>>;
  using Script = std::vector<std::pair<std::string_view, dtl::elemInfo>>;
  Script script;
  Diff distance(a_mid, b_mid);
  distance.onOnlyEditDistance();
  distance.compose();
  if (distance.getEditDistance() <= kMaxEdits) {
    Diff diff(a_mid, b_mid);
    diff.compose();
    script = diff.getSes().getSequence();
  } else {
    for (const auto line : a_mid) script.push_back({line, {0, 0, dtl::SES_DELETE}});
    for (const auto line : b_mid) script.push_back({line, {0, 0, dtl::SES_ADD}});
  }

  std::string out;
  out += "--- ";
  out += old_label;
  out += "\n+++ ";
  out += new_label;
  out += '\n';
  // The hunks: each change with `context` lines around it, changes closer than twice that in one.
  const std::size_t n = script.size();
  std::size_t at = 0;
  long long old_line = static_cast<long long>(from), new_line = static_cast<long long>(from);
  const auto is_change = [&](std::size_t k) { return script[k].second.type != dtl::SES_COMMON; };
  while (at < n) {
    std::size_t first = at;
    while (first < n && !is_change(first)) ++first;
    if (first == n) break;
    const std::size_t begin = first > at + context ? first - context : at;
    // Past the last change of the hunk: a run of more than 2 * context common lines ends it.
    std::size_t last = first, k = first;
    while (k < n) {
      if (is_change(k)) {
        last = k++;
        continue;
      }
      std::size_t run = k;
      while (run < n && !is_change(run)) ++run;
      if (run == n || run - k > 2 * context) break;
      k = run;
    }
    const std::size_t end = std::min(n, last + 1 + context);
    // The lines before the hunk.
    for (std::size_t i = at; i < begin; ++i) {
      ++old_line;
      ++new_line;
    }
    long long old_count = 0, new_count = 0;
    for (std::size_t i = begin; i < end; ++i) {
      if (script[i].second.type != dtl::SES_ADD) ++old_count;
      if (script[i].second.type != dtl::SES_DELETE) ++new_count;
    }
    out += "@@ -";
    put_range(out, old_line + 1, old_count);
    out += " +";
    put_range(out, new_line + 1, new_count);
    out += " @@\n";
    for (std::size_t i = begin; i < end; ++i) {
      const auto type = script[i].second.type;
      put_line(out,
               type == dtl::SES_ADD      ? '+'
               : type == dtl::SES_DELETE ? '-'
                                         : ' ',
               script[i].first);
    }
    old_line += old_count;
    new_line += new_count;
    at = end;
  }
  return out;
}

}  // namespace declgen
