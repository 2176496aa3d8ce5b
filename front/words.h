// Texts handled eight bytes at a time.
#pragma once

#include <cstdint>

namespace declgen {

// The eight bytes of `w` with those from `first` to `last` (an ASCII letter range) turned into
// the other case, every other byte unchanged.
constexpr std::uint64_t flip_case(std::uint64_t w, char first, char last) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  const std::uint64_t low7 = w & ~kHigh;
  // The high bit of each byte says whether its low seven bits are at least `first`, and above
  // `last`; no sum carries into the next byte.
  const std::uint64_t from_first = low7 + static_cast<std::uint64_t>(0x80 - first) * kOnes;
  const std::uint64_t past_last = low7 + static_cast<std::uint64_t>(0x80 - last - 1) * kOnes;
  const std::uint64_t in_range = (from_first ^ past_last) & ~w & kHigh;
  return w ^ (in_range >> 2);
}

}  // namespace declgen
