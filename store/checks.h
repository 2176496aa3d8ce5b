// The checks of the declarations as the source states them: a domain used and declared nowhere,
// a domain declared twice, the file domain used and not declared. They change no fact; what they
// find are warnings.
#pragma once

#include "front/diagnostic.h"
#include "front/parser.h"
#include "front/tree.h"
#include "store/facts.h"

namespace declgen {

// Runs after the assert phase, on the tree the facts were made from and the names its parse
// found used as domains.
void check_declarations(const DeclSections& sections, const DomainUses& uses, const FactDb& db,
                        Diagnostics& out);

// What the grammar accepts but the writer most likely did not mean: a misspelt "language c"
// read as predicates, a language that gets no prototype, a right-hand side of one domain name
// read as a functor. `text` is the source text; `last_token` the offset of its last token.
void check_passed_over(const DeclSections& sections, const FactDb& db, std::string_view text,
                       std::uint32_t last_token, Diagnostics& out);

}  // namespace declgen
