// The parser: positioned tokens to the declaration tree.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <vector>

#include "base/arena.h"
#include "front/errors.h"
#include "front/token.h"
#include "front/tree.h"

namespace declgen {

// Parses the whole token list; the tree's lists are placed in `arena`. Failing steps leave
// entries in `errors`; the result is empty when tokens are left over after the last section
// that could be read.
std::optional<DeclSections> parse(const Tokens& tokens, ErrorRecord& errors, Arena& arena);

}  // namespace declgen
