/*
 * Converts code page 437 text to UTF-8, mapping each byte to a code point and appending that
 * point's encoding.
 */
#include "base/cp437.h"

namespace declgen {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2500 becomes E2 94 80.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string to_utf8(std::string_view cp437) {
  std::string out;
  // A lower bound: bytes that map beyond ASCII take more room.
  out.reserve(cp437.size());
  // Without the cast, bytes from 128 up are negative where char is signed.
  for (const char ch : cp437) append_utf8(out, cp437_char(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace declgen
