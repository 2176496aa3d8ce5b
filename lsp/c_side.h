// What NAME.C holds for one name of the source: the one place where the server reads the C
// side of a translation, for its hovers.
#pragma once

#include <string>
#include <string_view>

#include "lsp/document.h"

namespace declgen::lsp {

struct CSide {
  enum Kind { domain, predicate };
  Kind kind;
  std::string_view name;  // as the tree has it, A-Z in lower case
};

// The C text NAME.C declares for `what`, as the C model of the translation has it: of a domain,
// its functor constants, its typedef and, of tok, the token table; of a predicate, its
// prototypes. In code page 437; empty when NAME.C declares nothing for it, or when the source has
// an error and no NAME.C would be written.
std::string c_declarations(Document& doc, const CSide& what);

}  // namespace declgen::lsp
