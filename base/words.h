// Texts handled eight bytes at a time. A padded text is one whose bytes after its end, up to a
// whole word, are NULs.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace declgen {

inline constexpr std::size_t kWord = 8;

// The bytes of the whole words that hold `n` bytes.
constexpr std::size_t whole_words(std::size_t n) {
  return (n + kWord - 1) / kWord * kWord;
}

// Up to eight bytes as the word they make in memory, NULs after them; also at compile time.
constexpr std::uint64_t word_of(std::string_view bytes) {
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < bytes.size() && i < kWord; ++i) {
    const auto byte = static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]));
    w |= std::endian::native == std::endian::little ? byte << (8 * i) : byte << (56 - 8 * i);
  }
  return w;
}

// The first `n` bytes of the word at `p` and NULs after them (0 < n <= 8).
inline std::uint64_t word_prefix(const char* p, std::size_t n) {
  std::uint64_t w;
  std::memcpy(&w, p, kWord);
  if (n == kWord) return w;
  if constexpr (std::endian::native == std::endian::little) {
    return w & (~std::uint64_t{0} >> (64 - 8 * n));
  } else {
    return w & (~std::uint64_t{0} << (64 - 8 * n));
  }
}

// The whole words that hold the `n` bytes at `from`, copied to `to`.
inline void copy_words(char* to, const char* from, std::size_t n) {
  for (std::size_t k = 0; k < n; k += kWord) std::memcpy(to + k, from + k, kWord);
}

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
