// The writers: NAME.C from its C model.
#pragma once

#include "gen/model.h"
#include "gen/output.h"

namespace declgen {

// Every declaration of `model` in order; the final line break is the caller's.
void write_c_file(const CModel& model, Output& out);

}  // namespace declgen
