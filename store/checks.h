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

}  // namespace declgen
