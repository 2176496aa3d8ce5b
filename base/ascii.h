// Case mapping of the ASCII letters. Texts are bytes of code page 437: only A-Z and a-z have a
// case here; every other byte, the national letters from 128 up included, stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace declgen {

constexpr char to_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char to_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string to_upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = to_upper(c);
  return s;
}

// Whether `a` and `b` are the same text but for the case of A-Z.
constexpr bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(a[i]) != to_lower(b[i])) return false;
  }
  return true;
}

}  // namespace declgen
