// The assert phase: the declaration tree becomes dom, refdom, cpred and referred_dom facts.
#pragma once

#include <array>
#include <string_view>

#include "front/tree.h"
#include "store/facts.h"

namespace declgen {

// Records every domain declaration (database sections as domains), the reference domains and
// the global predicates that have a language clause. The tree must outlive the facts.
void assert_decls(const DeclSections& sections, FactDb& db);

// Extends refdom to every domain a reference domain contains through list elements and
// alternative arguments.
void propagate_references(FactDb& db);

// Records, in depth-first pre-order of first reach, every domain the parameter lists of the
// cpred facts reach (through list elements, synonym bases and alternative arguments).
void collect_referred(FactDb& db);

// The standard compound domains that are referred get their declarations, added after all dom
// facts: reg (one alternative of eight integers); file, when the source declares it with
// alternatives, whose first such declaration is replaced by one with the seven standard files in
// front of the declared alternatives; place. Runs after collect_referred; the facts are complete
// then.
void settle_standard_domains(FactDb& db);

// The alternatives that a used file domain has in front of the declared ones.
inline constexpr std::array<std::string_view, 7> kStandardFiles = {
    "keyboard", "screen", "stdin", "stdout", "stderr", "com1", "printer"};

}  // namespace declgen
