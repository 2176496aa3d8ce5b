// The checks of the C names of NAME.C, read from its C model: every reason known why the file
// would not compile (with the DOS keywords defined away, as C11, C17 and their GNU modes, and in
// C23 or with <stdbool.h>), and under -Wc++-compat why C++ would reject it or read it otherwise,
// gets a warning at the source token the name comes from.
#pragma once

#include "base/arena.h"
#include "front/diagnostic.h"
#include "gen/model.h"

namespace declgen {

// Takes its tables from `arena`.
void check_c_names(const CModel& model, Arena& arena, Diagnostics& out);

}  // namespace declgen
