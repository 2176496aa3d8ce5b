#include "lsp/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace declgen::lsp {

namespace {

struct Reverse {
  char16_t code_point;
  unsigned char byte;
};

// The characters of bytes 128-255 sorted, for the encoding; and two that fonts and editors often
// put in place of the ones the table has: beta for sharp s (E1), Greek mu for the micro sign (E6).
constexpr auto kReverse = [] {
  std::array<Reverse, 130> r{};
  for (std::size_t i = 0; i < kCp437High.size(); ++i) {
    r[i] = {kCp437High[i], static_cast<unsigned char>(128 + i)};
  }
  r[128] = {0x03B2, 0xE1};
  r[129] = {0x03BC, 0xE6};
  std::sort(r.begin(), r.end(),
            [](const Reverse& a, const Reverse& b) { return a.code_point < b.code_point; });
  return r;
}();

bool byte_of(char32_t c, unsigned char& byte) {
  if (c < 0x80) {
    byte = static_cast<unsigned char>(c);
    return true;
  }
  if (c > 0xFFFF) return false;
  const auto it = std::lower_bound(
      kReverse.begin(), kReverse.end(), c,
      [](const Reverse& r, char32_t v) { return static_cast<char32_t>(r.code_point) < v; });
  if (it == kReverse.end() || it->code_point != c) return false;
  byte = it->byte;
  return true;
}

// The character at `i` of `s` and its length in bytes; a malformed sequence is U+FFFD of one
// byte.
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1};
  std::size_t n;
  char32_t c;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    c = b & 0x07;
  } else {
    return {0xFFFD, 1};
  }
  if (s.size() - i < n) return {0xFFFD, 1};
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return {0xFFFD, 1};
    c = (c << 6) | (t & 0x3F);
  }
  const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0xFFFD, 1};
  return {c, n};
}

}  // namespace

Encoded encode_cp437(std::string_view utf8) {
  Encoded e;
  e.bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [c, n] = decode(utf8, i);
    i += n;
    unsigned char byte;
    if (byte_of(c, byte)) {
      e.bytes += static_cast<char>(byte);
    } else {
      e.unmappable.push_back({static_cast<std::uint32_t>(e.bytes.size()), c});
      e.bytes += kStandIn;
    }
  }
  return e;
}

}  // namespace declgen::lsp
