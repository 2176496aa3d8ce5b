/*
 * Classifies names against a fixed table of reserved words and builds selector texts from the
 * result. The table is filled at compile time with Symbols::hash_of, so a lookup must bring the
 * same hash. classify ignores the mode; reserved_in applies pro_resnames afterwards, which lets a
 * class be kept per name while the mode still decides.
 */
#include "store/cident.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace declgen {
namespace {

// The C words.
constexpr std::array<std::string_view, 39> kCWords = {
    "asm",     "auto",     "break",  "case",     "cdecl",  "char",      "const",  "continue",
    "default", "do",       "double", "else",     "enum",   "extern",    "far",    "float",
    "for",     "goto",     "huge",   "if",       "int",    "interrupt", "long",   "near",
    "pascal",  "register", "return", "short",    "signed", "sizeof",    "static", "struct",
    "switch",  "typedef",  "union",  "unsigned", "void",   "volatile",  "while"};

}  // namespace

std::string upper(std::string_view name) {
  return to_upper(name);
}

std::string lower(std::string_view name) {
  return to_lower(name);
}

namespace {

// The reserved words in a small open-addressing table, built at compile time, placed by the hash
// the symbol table gives their names.
constexpr std::size_t kWordSlots = 128;
constexpr std::size_t word_slot(std::uint32_t hash) {
  return hash % kWordSlots;
}
struct WordTable {
  std::array<std::string_view, kWordSlots> words{};
  std::array<FactDb::WordClass, kWordSlots> classes{};
};
constexpr WordTable kWordTable = [] {
  WordTable t;
  // Linear probing: a word whose slot is taken moves to the next free one, wrapping at the end.
  // The 42 words leave most of the 128 slots empty.
  auto put = [&t](std::string_view w, FactDb::WordClass c) {
    std::size_t i = word_slot(Symbols::hash_of(w));
    while (!t.words[i].empty()) i = (i + 1) % kWordSlots;
    t.words[i] = w;
    t.classes[i] = c;
  };
  for (const auto w : kCWords) put(w, FactDb::WordClass::c_word);
  for (const std::string_view w : {"fno", "next", "refvar"}) put(w, FactDb::WordClass::member_word);
  return t;
}();

FactDb::WordClass classify(std::string_view lowered, std::uint32_t hash) {
  // An empty slot ends the probe, so the table must never be full, or an ordinary name would loop
  // forever.
  for (std::size_t i = word_slot(hash); !kWordTable.words[i].empty(); i = (i + 1) % kWordSlots) {
    if (kWordTable.words[i] == lowered) return kWordTable.classes[i];
  }
  return FactDb::WordClass::ordinary;
}

}  // namespace

bool is_reserved(const FactDb& db, std::string_view lowered) {
  return reserved_in(db, classify(lowered, Symbols::hash_of(lowered)));
}

FactDb::WordClass word_class_of(Name name) {
  return classify(name, name.hash());
}

std::string_view selector_text(FactDb& db, Name name) {
  // This advances the count of the name in the scope, so call it once per selector written.
  const std::int16_t n = take_selector(db, name);
  // Room for '_' and the five digits of 32767, the largest std::int16_t.
  char number[8];
  std::size_t digits = 0;
  if (n >= 0) {
    number[0] = '_';
    digits = static_cast<std::size_t>(std::to_chars(number + 1, number + 8, n).ptr - number);
  }
  const std::string_view text = name;
  const std::size_t size = text.size() + digits;
  const std::size_t whole = whole_words(size);
  char* copy = static_cast<char*>(db.arena().allocate_bytes(whole, kWord));
  std::memcpy(copy, text.data(), text.size());
  std::memcpy(copy + text.size(), number, digits);
  // The padding is zeroed but left out of the returned size.
  std::memset(copy + size, 0, whole - size);
  return {copy, size};
}

}  // namespace declgen
