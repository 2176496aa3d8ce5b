// Declaration files of a chosen size and shape, for the benchmarks and the timing script.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace declgen::bench {

// The largest input the translator accepts (65,520 bytes or more are rejected).
inline constexpr std::size_t kLargestInput = 65519;

enum class Shape {
  domains,   // many small domains of every form, one global predicate reaching all of them
  alts,      // three domains (tok among them) with very many alternatives
  params,    // predicates with very long parameter lists and many flow patterns each
  chains,    // one long chain of domains, each reaching the next, headed by a reference domain
  comments,  // mostly line comments, nested block comments and blank lines, CR LF line ends
  synerr,    // a full file of the domains shape with a clauses section at its very end
};

struct ShapeInfo {
  Shape shape;
  std::string_view name;  // upper case, usable as a file name stem
  bool valid;             // false: the input ends in a syntax error
};

std::span<const ShapeInfo> all_shapes();
std::optional<ShapeInfo> find_shape(std::string_view name);

// A declaration file of exactly `size` bytes (at least 1024) in the given shape. All shapes but
// synerr translate without error: every flow pattern has one flow, i or o, per parameter.
std::string make_input(Shape shape, std::size_t size);

}  // namespace declgen::bench
