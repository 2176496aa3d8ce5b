#include "lsp/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace declgen::lsp {

namespace {

// Bytes 128-255.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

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
