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

// By symbol number, 1 for the names the parser read where a domain is named (an argument of an
// alternative, the element of a list domain, a parameter), 0 for the others: those of every such
// use in the tree are 1, and perhaps some of a rule that the parser tried and left. The standard
// bases of synonyms are not marked.
using DomainUses = std::pmr::vector<std::uint8_t>;

// Parses the whole token list; the tree's lists are placed in `arena`. Failing steps leave
// entries in `errors`; the result is empty when tokens are left over after the last section
// that could be read. The names used as domains go to `uses`, if given.
std::optional<DeclSections> parse(const Tokens& tokens, ErrorRecord& errors, Arena& arena,
                                  DomainUses* uses = nullptr);

}  // namespace declgen
