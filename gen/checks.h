// The checks of the C names that NAME.C will hold: every reason known why the file would not
// compile on its own (with the DOS keywords defined away) gets a warning at the source token the
// name comes from. The checks walk the facts as the writers do and make the same names with the
// same rules (gen/cident.h, the type texts of gen/gen.h), without writing anything.
#pragma once

#include "base/arena.h"
#include "front/diagnostic.h"
#include "store/facts.h"

namespace declgen {

// Runs after the assert phase; takes its tables from `arena`.
void check_c_names(const FactDb& db, Arena& arena, Diagnostics& out);

}  // namespace declgen
