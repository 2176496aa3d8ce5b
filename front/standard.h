// The standard domains: the domain names a source may use without declaring them. The parser
// (which bases a synonym may have), the assert phase (the declarations of the standard compound
// domains), the prelude (the type macros) and the checks (which names need no declaration, what
// a C type is) all read this one table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace declgen {

struct StandardDomain {
  enum Macro : std::uint8_t {
    none,    // no type macro: a compound domain, declared when used (or, file, by the source)
    always,  // its type macro is in the fixed block of every C file
    when_referred,  // its type macro follows the fixed block when a predicate reaches it
  };
  std::string_view name;
  bool synonym_base;  // may stand on the right of "=" as the base of a synonym
  Macro macro;
  std::string_view tabs;    // between the macro's name and its value
  std::string_view c_type;  // the value of the macro
};

// The table, in the order of the macros of the prelude.
inline constexpr std::array<StandardDomain, 10> kStandardDomains = {{
    {"integer", true, StandardDomain::always, "\t\t", "int"},
    {"char", true, StandardDomain::always, "\t\t", "char"},
    {"real", true, StandardDomain::always, "\t\t", "double"},
    {"string", true, StandardDomain::always, "\t\t", "char*"},
    {"symbol", true, StandardDomain::always, "\t\t", "char*"},
    {"ref", true, StandardDomain::when_referred, "\t\t", "long"},
    {"bt_selector", false, StandardDomain::when_referred, "\t", "int"},
    {"reg", false, StandardDomain::none, "", ""},
    {"file", false, StandardDomain::none, "", ""},
    {"place", false, StandardDomain::none, "", ""},
}};

// Indices of the table for the domains some phase treats on its own.
enum class Std : std::uint8_t {
  integer,
  char_,
  real,
  string,
  symbol,
  ref,
  bt_selector,
  reg,
  file,
  place
};

constexpr const StandardDomain& standard(Std s) {
  return kStandardDomains[static_cast<std::size_t>(s)];
}

// The entry of the standard domain `name`, if it is one.
constexpr const StandardDomain* find_standard(std::string_view name) {
  for (const auto& d : kStandardDomains) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

// The names that may be the base of a synonym, in table order.
inline constexpr auto kSynonymBases = [] {
  std::array<std::string_view, 6> names{};
  std::size_t n = 0;
  for (const auto& d : kStandardDomains) {
    if (d.synonym_base) names[n++] = d.name;
  }
  if (n != names.size()) throw "the count of synonym bases changed";
  return names;
}();

}  // namespace declgen
