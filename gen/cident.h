// C identifiers derived from source names: the reserved words and the selectors (member and
// parameter names), unique within a scope.
//
// Names arrive with A-Z in lower case, so a name is its own lower-case form: a typedef name is the
// name in upper case, a structure tag the name and "_struct".
#pragma once

#include <cstdint>
#include <memory_resource>
#include <vector>

#include "base/names.h"
#include "gen/output.h"

namespace declgen {

// The selector counters of the current scope: how often each name has been used as a selector
// since the scope was opened.
class Selectors {
 public:
  // While set, the member names of the generated structures (fno, next, refvar) are reserved
  // besides the C words.
  bool member_names_reserved = false;

  // Room for the names numbered below `names`, taken from `memory`; others get room as they come.
  explicit Selectors(std::size_t names = 0,
                     std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : uses_(names, Use{}, memory) {}

  // Opens a new scope: every name counts from the start again.
  void reset() {
    if (++scope_ == 0) ++scope_;  // 0 marks a name never used
  }

  // The number written after the selector for the next use of `name` in this scope, or -1 for
  // none: the first use of a name has none, the following ones 0, 1, 2 ...; a reserved name has
  // 0 on its first use.
  std::int16_t take(Name name);

  // How a name counts as a word.
  enum class Word : std::uint8_t { unknown, ordinary, c_word, member_name };
  static Word word_of(Name name);

 private:
  struct Use {
    std::uint32_t scope = 0;    // the scope of the count; another one means no use yet
    std::int16_t count = 0;     // the number the next use gets
    Word word = Word::unknown;  // found at the first use of the name
  };
  std::pmr::vector<Use> uses_;  // by name number
  std::uint32_t scope_ = 1;
};

}  // namespace declgen
