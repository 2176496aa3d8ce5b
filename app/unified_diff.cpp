#include "app/unified_diff.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace declgen {
namespace {

// The largest edit distance (lines removed and added) searched for a shortest edit script: the
// search keeps a row of 2d + 1 positions for each distance d, some 4 MB at this bound.
constexpr int kMaxEdits = 1000;

enum class Edit : std::uint8_t { common, remove, add };
using Script = std::vector<std::pair<Edit, std::string_view>>;

// A shortest edit script from `a` to `b` (Myers' greedy search, "An O(ND) Difference Algorithm
// and Its Variations", 1986), or, when it takes more than kMaxEdits edits, all of `a` removed
// and all of `b` added, which reads as well for texts that have so little in common.
Script edit_script(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  const int most = std::min(n + m, kMaxEdits);
  // v[k + most]: the furthest x reached on diagonal k = x - y; rows[d]: v over k = -d..d after d.
  std::vector<int> v(2 * static_cast<std::size_t>(most) + 3, 0);
  std::vector<std::vector<int>> rows;
  int found = -1;
  for (int d = 0; d <= most && found < 0; ++d) {
    for (int k = -d; k <= d; k += 2) {
      const std::size_t at = static_cast<std::size_t>(k + most + 1);
      int x = k == -d || (k != d && v[at - 1] < v[at + 1]) ? v[at + 1] : v[at - 1] + 1;
      int y = x - k;
      while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
        ++x;
        ++y;
      }
      v[at] = x;
      if (x >= n && y >= m) found = d;
    }
    rows.emplace_back(v.begin() + (most + 1 - d), v.begin() + (most + 2 + d));
  }
  Script script;
  if (found < 0) {
    for (const auto line : a) script.emplace_back(Edit::remove, line);
    for (const auto line : b) script.emplace_back(Edit::add, line);
    return script;
  }
  // Back from the end: each row tells the diagonal the step before came from.
  int x = n, y = m;
  for (int d = found; d > 0; --d) {
    const std::vector<int>& before = rows[static_cast<std::size_t>(d - 1)];
    const auto row = [&](int k) { return before[static_cast<std::size_t>(k + d - 1)]; };
    const int k = x - y;
    const bool down = k == -d || (k != d && row(k - 1) < row(k + 1));
    const int from_k = down ? k + 1 : k - 1;
    const int from_x = row(from_k), from_y = from_x - from_k;
    // Where the edit ends; the common lines after it, back to there, go first.
    const int edit_x = down ? from_x : from_x + 1;
    for (; x > edit_x; --x, --y) {
      script.emplace_back(Edit::common, a[static_cast<std::size_t>(x - 1)]);
    }
    if (down) {
      script.emplace_back(Edit::add, b[static_cast<std::size_t>(from_y)]);
    } else {
      script.emplace_back(Edit::remove, a[static_cast<std::size_t>(from_x)]);
    }
    x = from_x;
    y = from_y;
  }
  for (; x > 0; --x) script.emplace_back(Edit::common, a[static_cast<std::size_t>(x - 1)]);
  return {script.rbegin(), script.rend()};
}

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
  const std::vector<std::string_view> a_mid(a.begin() + static_cast<std::ptrdiff_t>(head),
                                            a.end() - static_cast<std::ptrdiff_t>(tail));
  const std::vector<std::string_view> b_mid(b.begin() + static_cast<std::ptrdiff_t>(head),
                                            b.end() - static_cast<std::ptrdiff_t>(tail));
  // The whole script: the common ends around the middle's, whose edits may lie at its edges, so
  // that every hunk gets its context from them (patch takes a hunk with less context after its
  // change than before for one at the end of the file).
  Script script;
  script.reserve(a.size() + b_mid.size());
  for (std::size_t i = 0; i < head; ++i) script.emplace_back(Edit::common, a[i]);
  for (const auto& edit : edit_script(a_mid, b_mid)) script.push_back(edit);
  for (std::size_t i = a.size() - tail; i < a.size(); ++i) script.emplace_back(Edit::common, a[i]);
  const std::size_t context = 3;

  std::string out;
  out += "--- ";
  out += old_label;
  out += "\n+++ ";
  out += new_label;
  out += '\n';
  // The hunks: each change with `context` lines around it, changes closer than twice that in one.
  const std::size_t n = script.size();
  std::size_t at = 0;
  long long old_line = 0, new_line = 0;
  const auto is_change = [&](std::size_t k) { return script[k].first != Edit::common; };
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
    // The lines before the hunk, common to both.
    old_line += static_cast<long long>(begin - at);
    new_line += static_cast<long long>(begin - at);
    long long old_count = 0, new_count = 0;
    for (std::size_t i = begin; i < end; ++i) {
      if (script[i].first != Edit::add) ++old_count;
      if (script[i].first != Edit::remove) ++new_count;
    }
    out += "@@ -";
    put_range(out, old_line + 1, old_count);
    out += " +";
    put_range(out, new_line + 1, new_count);
    out += " @@\n";
    for (std::size_t i = begin; i < end; ++i) {
      const Edit edit = script[i].first;
      put_line(out, edit == Edit::add ? '+' : edit == Edit::remove ? '-' : ' ', script[i].second);
    }
    old_line += old_count;
    new_line += new_count;
    at = end;
  }
  return out;
}

}  // namespace declgen
