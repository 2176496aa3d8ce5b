/*
 * Computes a name's trait bits by OR-ing one table entry per byte, then comparing the whole text
 * with three C keywords.
 */
#include "base/names.h"

#include <array>

namespace declgen {

namespace {

// The traits each byte gives a text, and whether it is a lower-case letter.
constexpr std::uint16_t kLower = 0x100;
constexpr std::array<std::uint16_t, 256> kByteTraits = [] {
  std::array<std::uint16_t, 256> t{};
  for (std::size_t c = 0; c < 256; ++c) {
    const bool digit = c >= '0' && c <= '9';
    const bool upper = c >= 'A' && c <= 'Z';
    if (c >= 'a' && c <= 'z') {
      t[c] = kLower;
    } else if (c == '_') {
      t[c] = kUnderscore;
    } else if (!digit && !upper) {
      t[c] = kOddByte;
    }
  }
  return t;
}();

}  // namespace

std::uint16_t full_name_traits(std::string_view t) {
  std::uint16_t traits = 0;
  // The cast keeps bytes from 128 up from becoming negative indexes where char is signed.
  for (const char c : t) traits |= kByteTraits[static_cast<unsigned char>(c)];
  if ((traits & kLower) == 0) traits |= kNoLowerCase;
  // kLower is internal to this table and must not reach callers: "a_1" gathers 0x102 and returns
  // 2, "A_1" returns 6.
  traits &= static_cast<std::uint16_t>(~kLower);
  if (t.size() == 6 && t[0] == 'i' && t == "inline") traits |= kLowerKeyword;
  if (t.size() == 8 && t[0] == 'r' && t == "restrict") traits |= kLowerKeyword;
  if (t.size() == 6 && t[0] == 's' && t == "struct") traits |= kStructWord;
  return traits;
}

}  // namespace declgen
