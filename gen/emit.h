// Writing C text from shapes with named holes.
//
// A shape is the text as it appears in the C file, with every varying part written as a hole
// $name$; emit() writes the shape and fills each hole, where it stands, from the value given for
// that name:
//
//   emit<"\n#define $name$$tabs$$value$">(out, hole<"name">(e.text), hole<"tabs">(d.layout),
//                                         hole<"value">(e.type));
//
// A value is a text (a string_view or a Name), or a function that writes the part itself, which
// runs when the shape reaches its hole.
//
// The shape is taken apart when the program is compiled: a hole without a value, or a value
// without a hole, does not compile, and writing a shape is writing its pieces one after the other.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>

#include "base/names.h"
#include "gen/output.h"

namespace declgen {

// A string literal as a template argument.
template <std::size_t N>
struct Literal {
  char text[N];
  consteval Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <Literal Name_, typename Value>
struct Hole {
  static constexpr std::string_view name = Name_.view();
  Value value;
};

template <Literal Name_, typename Value>
Hole<Name_, Value> hole(Value value) {
  return {value};
}

inline void put(Output& out, std::string_view text) {
  out << text;
}
inline void put(Output& out, Name name) {
  out << name.text();
}
template <std::invocable F>
void put(Output&, const F& write) {
  write();
}

namespace detail {

// One piece of a shape: literal text, then the hole that follows it (or none at the end).
struct Piece {
  std::size_t begin = 0;
  std::size_t size = 0;
  std::size_t hole = 0;  // index of the value; `none` after the last text
};
inline constexpr std::size_t none = static_cast<std::size_t>(-1);

// The shape is read by index, not through string_view: the sanitizers' checks of pointers are no
// constant expressions.
constexpr std::size_t count_pieces(std::string_view shape) {
  std::size_t dollars = 0;
  for (std::size_t i = 0; i < shape.size(); ++i) dollars += shape[i] == '$';
  if (dollars % 2 != 0) throw "a hole is not closed";
  return dollars / 2 + 1;
}

constexpr std::size_t next_dollar(std::string_view shape, std::size_t from) {
  while (from < shape.size() && shape[from] != '$') ++from;
  return from;
}

constexpr bool same(std::string_view a, std::string_view b, std::size_t b_begin,
                    std::size_t b_end) {
  if (a.size() != b_end - b_begin) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[b_begin + i]) return false;
  }
  return true;
}

template <std::size_t Count, std::size_t Names>
constexpr std::array<Piece, Count> pieces(std::string_view shape,
                                          const std::array<std::string_view, Names>& names) {
  std::array<Piece, Count> result{};
  std::array<bool, Names + 1> used{};
  std::size_t at = 0;
  for (std::size_t k = 0; k < Count; ++k) {
    const std::size_t open = next_dollar(shape, at);
    result[k] = {at, open - at, none};
    if (k + 1 == Count) break;
    const std::size_t close = next_dollar(shape, open + 1);
    std::size_t i = 0;
    while (i < Names && !same(names[i], shape, open + 1, close)) ++i;
    if (i == Names) throw "a hole without a value";
    result[k].hole = i;
    used[i] = true;
    at = close + 1;
  }
  for (std::size_t i = 0; i < Names; ++i) {
    if (!used[i]) throw "a value without a hole";
  }
  return result;
}

}  // namespace detail

template <Literal Shape, typename... Holes>
void emit(Output& out, const Holes&... holes) {
  static constexpr std::string_view shape = Shape.view();
  static constexpr auto pieces = detail::pieces<detail::count_pieces(shape)>(
      shape, std::array<std::string_view, sizeof...(Holes)>{Holes::name...});
  const auto values = std::tie(holes...);
  [&]<std::size_t... K>(std::index_sequence<K...>) {
    (
        [&] {
          constexpr detail::Piece piece = pieces[K];
          if constexpr (piece.size != 0) out << shape.substr(piece.begin, piece.size);
          if constexpr (piece.hole != detail::none) put(out, std::get<piece.hole>(values).value);
        }(),
        ...);
  }
  (std::make_index_sequence<pieces.size()>{});
}

}  // namespace declgen
