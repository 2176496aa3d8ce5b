// A bounded edit distance between two names, for the suggestions of the diagnostics.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace declgen {

// Names are at most this long (the scanner's limit for an identifier).
inline constexpr std::size_t kMaxEditName = 250;

// The number of single-byte insertions, deletions and substitutions that turn `a` into `b` if it
// is at most `limit`, else limit + 1. Bytes compare as they are. Only the band of width
// 2 * limit + 1 about the diagonal is computed, and the work stops as soon as every entry of a
// row exceeds the limit; a name longer than kMaxEditName is farther than any limit.
inline std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t over = limit + 1;
  if (a.size() > kMaxEditName || b.size() > kMaxEditName) return over;
  const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (gap > limit) return over;
  // Two rows of the table, indexed by the position in b. Each row is computed in its band only,
  // with `over` just outside it, which is all the next row reads.
  // Not cleared: every entry read has been written (the band moves by one a row).
  std::array<std::size_t, kMaxEditName + 2> one;
  std::array<std::size_t, kMaxEditName + 2> two;
  std::size_t* row = one.data();
  std::size_t* next = two.data();
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = std::min(j, over);
  row[b.size() + 1] = over;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    const std::size_t from = i > limit ? i - limit : 1;
    const std::size_t to = std::min(b.size(), i + limit);
    next[from - 1] = from == 1 ? std::min(i, over) : over;
    std::size_t best = next[from - 1];
    for (std::size_t j = from; j <= to; ++j) {
      const std::size_t substitute = row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      next[j] = std::min({substitute, row[j] + 1, next[j - 1] + 1, over});
      best = std::min(best, next[j]);
    }
    next[to + 1] = over;
    if (best >= over) return over;
    std::swap(row, next);
  }
  return std::min(row[b.size()], over);
}

// The bytes of a name as a set of 64 bins, for a quick test before edit_distance: one edit adds
// at most one bin to the set and takes at most one away, so two names whose sets differ in more
// than k bins either way are more than k edits apart.
inline std::uint64_t byte_bins(std::string_view s) {
  std::uint64_t bins = 0;
  for (const char c : s) bins |= std::uint64_t{1} << (static_cast<unsigned char>(c) & 63);
  return bins;
}

inline bool bins_within(std::uint64_t a, std::uint64_t b, std::size_t limit) {
  return static_cast<std::size_t>(std::popcount(a & ~b)) <= limit &&
         static_cast<std::size_t>(std::popcount(b & ~a)) <= limit;
}

}  // namespace declgen
