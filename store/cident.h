// C identifiers derived from source names: case mapping, reserved words and selectors.
#pragma once

#include <string>
#include <string_view>

#include "gen/output.h"
#include "store/facts.h"

namespace declgen {

// a-z to A-Z (upper) and A-Z to a-z (lower); every other byte stays as it is.
std::string upper(std::string_view name);
std::string lower(std::string_view name);
// Names have no A-Z: lowering one is writing it. Their texts are padded to whole words.
inline void write_lower(Output& out, Name name) {
  const std::string_view text = name.text();
  out.padded(text.data(), text.size());
}
inline void write_upper(Output& out, Name name) {
  const std::string_view text = name.text();
  out.padded_upper(text.data(), text.size());
}

// One of the 39 C words, or fno, next or refvar while pro_resnames holds.
bool is_reserved(const FactDb& db, std::string_view lowered);

// Writes the selector (member or parameter name) for `name` in the current scope: the name, then
// name_0, name_1 ... on repeated use; a reserved name starts at name_0.
inline void write_selector(FactDb& db, Output& out, Name name);
// The same selector as a text in the arena of the facts, padded to whole words.
std::string_view selector_text(FactDb& db, Name name);

// How `name` counts as a selector word, whatever the mode.
FactDb::WordClass word_class_of(Name name);
// Whether a selector word is reserved in the current mode.
inline bool reserved_in(const FactDb& db, FactDb::WordClass word) {
  return word == FactDb::WordClass::c_word ||
         (word == FactDb::WordClass::member_word && db.pro_resnames);
}

// The number written after a selector, or -1 for none; the next use of the name in the scope gets
// the next number. Whether a name is one of the reserved words depends on its text only: it is
// found once per name.
inline std::int16_t take_selector(FactDb& db, Name name) {
  const FactDb::Selector s = db.selector(name);
  if (s.known) {
    const std::int16_t count = s.count;
    s.count = static_cast<std::int16_t>(count + 1);
    return count;
  }
  if (s.word == FactDb::WordClass::unknown) s.word = word_class_of(name);
  if (reserved_in(db, s.word)) {
    s.count = 1;
    return 0;
  }
  s.count = 0;
  return -1;
}

inline void write_selector(FactDb& db, Output& out, Name name) {
  const std::int16_t n = take_selector(db, name);
  write_lower(out, name);
  if (n >= 0) out << '_' << n;
}
inline void reset_selectors(FactDb& db) {
  db.reset_selectors();
}

}  // namespace declgen
