// Tokens of the declaration language and the keyword table.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace declgen {

// Token kinds, numbered from 1; the number is also the kind's code in the keyword table.
enum class Kind : std::uint8_t {
  or_ = 1,
  comma,
  global_,
  domains_,
  predicates_,
  database_,
  minus,
  id,
  equal,
  reference_,
  asterisk,
  plus,
  lpar,
  rpar,
  determ_,
  nondeterm_,
  language_,
  as_,
  str,
  period,
  nill,
};

// A positioned token. `text` is the payload of `id` (letters A-Z folded to a-z) and `str`
// (exactly as written); it views storage owned by the scan result. `pos` counts characters
// from 1 in 16 bits and wraps to negative values past 32767.
struct Token {
  Kind kind;
  std::int16_t pos;
  std::string_view text;
  std::uint32_t id = 0;  // the symbol number of an `id`
};

using Tokens = std::vector<Token>;

// The text of a kind as the keyword table holds it ("" for id, str and nill).
std::string_view token_text(Kind kind);

}  // namespace declgen
