// The checks of the declarations as the source states them: a domain used and declared nowhere,
// a domain declared twice, the file domain used and not declared, and the flow patterns that do
// not fit their predicates. They change no fact.
#pragma once

#include "front/diagnostic.h"
#include "front/tree.h"
#include "store/facts.h"

namespace declgen {

// Runs after the assert phase, on the tree the facts were made from.
void check_declarations(const DeclSections& sections, const FactDb& db, Diagnostics& out);

// Every flow pattern of a c or pascal predicate with a parameter list must give one flow, i or
// o, per parameter, or its prototypes could not be written: the first that does not is an error.
// Whether all do.
bool check_flow_patterns(const FactDb& db, Diagnostics& out);

}  // namespace declgen
