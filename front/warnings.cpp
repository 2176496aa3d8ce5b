/*
 * Keeps the fixed table of warnings and answers from it: the row of an enumerator, the enumerator
 * of a name, and the starting state of a WarningSet. Each lookup walks the rows from the top, and
 * the table is constant, so references and views into it stay valid throughout the run.
 */
#include "front/warnings.h"

#include <array>

namespace declgen {
namespace {

// Rows are found by their id, not by position, so their order matters only to readers of the whole
// table.
constexpr std::array kTable{
    WarningInfo{Warning::undeclared_domain, "undeclared-domain", true,
                "a name used as a domain is neither declared nor a standard domain"},
    WarningInfo{Warning::duplicate_domain, "duplicate-domain", true,
                "a domain is declared twice, or declares a standard domain that NAME.C declares"},
    WarningInfo{Warning::file_domain, "file-domain", true,
                "the domain file is used but not declared, so NAME.C leaves FILE undefined"},
    WarningInfo{Warning::c_name, "c-name", true,
                "a source name gives a C name that C cannot take: no identifier, a keyword, a "
                "reserved name"},
    WarningInfo{Warning::c_name_clash, "c-name-clash", true,
                "two C names of NAME.C that C does not take together"},
    WarningInfo{Warning::cxx_compat, "c++-compat", false,
                "a C name of NAME.C that C++ rejects or reads otherwise"},
    WarningInfo{Warning::language_typo, "language-typo", true,
                "a predicate without arguments right after a flow pattern looks like a "
                "misspelt 'language c'"},
    WarningInfo{Warning::unknown_language, "unknown-language", true,
                "a language other than c, pascal, asm and fortran, for which no prototype is "
                "written"},
    WarningInfo{Warning::functor_not_domain, "functor-not-domain", true,
                "a right-hand side of one name is read as a functor, though the name is a "
                "domain"},
};

// The enumerator none has no row but is counted in count_: nine rows plus one make 10.
static_assert(kTable.size() + 1 == static_cast<std::size_t>(Warning::count_),
              "one row for every warning");

}  // namespace

std::span<const WarningInfo> warning_table() {
  return kTable;
}

const WarningInfo& info(Warning w) {
  for (const WarningInfo& i : kTable) {
    if (i.id == w) return i;
  }
  // Reached for none and count_; static, because a reference to it is returned.
  static constexpr WarningInfo kNone{Warning::none, "", false, ""};
  return kNone;
}

// The match is exact, case included; "none" gives nullopt.
std::optional<Warning> find_warning(std::string_view name) {
  for (const WarningInfo& i : kTable) {
    if (i.name == name) return i.id;
  }
  return std::nullopt;
}

WarningSet::WarningSet() {
  // The bitset starts all clear, so the bit of none stays off.
  for (const WarningInfo& i : kTable) set(i.id, i.on_by_default);
}

}  // namespace declgen
