// Texts joined by appending, for the tests' expected values. (GCC 12's optimised builds take
// some `"literal" + std::string` expressions for overlapping copies and warn.)
#pragma once

#include <string>
#include <string_view>

namespace declgen::test {

template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::string s;
  const auto add = [&s](const auto& part) {
    if constexpr (requires { part.text(); }) {
      s += part.text();
    } else {
      s += std::string_view(part);
    }
  };
  (add(parts), ...);
  return s;
}

}  // namespace declgen::test
