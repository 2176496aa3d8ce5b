// Tokens of the declaration language and the keyword table.
#pragma once

#include <cstdint>
#include <memory_resource>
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

// A positioned token. `text()` is the payload of `id` (letters A-Z folded to a-z) and `str`
// (exactly as written); it views storage owned by the scan result. `pos` counts characters
// from 1 in 16 bits and wraps to negative values past 32767.
struct Token {
  Token(Kind k, std::int16_t position, std::string_view payload = {}, std::uint32_t symbol = 0)
      : ptr(payload.data()),
        id(symbol),
        pos(position),
        kind(k),
        length(static_cast<std::uint8_t>(payload.size())) {}

  std::string_view text() const { return {ptr, length}; }

  const char* ptr;   // identifiers have at most 250 characters, strings at most 64
  std::uint32_t id;  // the symbol number of an `id`
  std::int16_t pos;
  Kind kind;
  std::uint8_t length;
};

using Tokens = std::pmr::vector<Token>;

// The text of a kind as the keyword table holds it ("" for id, str and nill).
std::string_view token_text(Kind kind);

}  // namespace declgen
