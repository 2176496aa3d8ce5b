// Writing C text from shapes with named holes.
//
// A shape is the text as it appears in the C file, with every varying part written as a hole
// $name$; emit() writes the shape and fills each hole, where it stands, from the value of that
// name:
//
//   emit(out, "\n#define $dom$_$functor$$tabs$$n$", hole("dom", d), hole("functor", f),
//        hole("tabs", tabs), hole("n", n));
//
// A value is a text (a string_view or a Name), a number (written in decimal), an Upper (a text
// with a-z turned into A-Z), or a function that writes the part itself. Functions run when the
// shape reaches their hole, so parts that count (selectors) are taken in the order of the text.
#pragma once

#include <cassert>
#include <concepts>
#include <cstdint>
#include <string_view>

#include "base/names.h"
#include "gen/output.h"

namespace declgen {

// A text written in upper case.
struct Upper {
  std::string_view text;
};

// A value is held by copy: values are small (functions hold references to what they write).
template <typename Value>
struct Hole {
  std::string_view name;
  Value value;
};

template <typename Value>
Hole<Value> hole(std::string_view name, Value value) {
  return {name, value};
}

inline void put(Output& out, std::string_view text) {
  out << text;
}
inline void put(Output& out, Name name) {
  out << name.text();
}
inline void put(Output& out, std::int16_t n) {
  out << n;
}
inline void put(Output& out, Upper u) {
  out.upper(u.text);
}
template <std::invocable F>
void put(Output&, const F& write) {
  write();
}

namespace detail {

template <typename Value>
bool fill(Output& out, std::string_view name, const Hole<Value>& h) {
  if (h.name != name) return false;
  put(out, h.value);
  return true;
}

}  // namespace detail

template <typename... Values>
void emit(Output& out, std::string_view shape, const Hole<Values>&... holes) {
  for (;;) {
    const std::size_t open = shape.find('$');
    if (open == std::string_view::npos) break;
    const std::size_t close = shape.find('$', open + 1);
    assert(close != std::string_view::npos);
    out << shape.substr(0, open);
    const std::string_view name = shape.substr(open + 1, close - open - 1);
    [[maybe_unused]] const bool filled = (detail::fill(out, name, holes) || ...);
    assert(filled && "a hole without a value");
    shape.remove_prefix(close + 1);
  }
  out << shape;
}

}  // namespace declgen
