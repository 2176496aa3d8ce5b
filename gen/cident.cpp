#include "gen/cident.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace declgen {
namespace {

// The words a selector may not be: the C words, and the member names of the generated structures.
constexpr std::array<std::string_view, 39> kCWords = {
    "asm",     "auto",     "break",  "case",     "cdecl",  "char",      "const",  "continue",
    "default", "do",       "double", "else",     "enum",   "extern",    "far",    "float",
    "for",     "goto",     "huge",   "if",       "int",    "interrupt", "long",   "near",
    "pascal",  "register", "return", "short",    "signed", "sizeof",    "static", "struct",
    "switch",  "typedef",  "union",  "unsigned", "void",   "volatile",  "while"};
constexpr std::array<std::string_view, 3> kMemberNames = {"fno", "next", "refvar"};

// The words filed by the hash the symbol table keeps for every name, so that finding whether a
// name is one takes no hashing and, for almost every name, no comparison of texts.
struct WordTable {
  static constexpr std::size_t kSlots = 128;
  struct Slot {
    std::string_view word;  // empty for a free slot
    std::uint32_t hash = 0;
    Selectors::Word word_class = Selectors::Word::ordinary;
  };
  std::array<Slot, kSlots> slots{};

  constexpr void put(std::string_view w, Selectors::Word c) {
    const std::uint32_t h = text_hash(w);
    std::size_t i = h % kSlots;
    while (!slots[i].word.empty()) i = (i + 1) % kSlots;
    slots[i] = {w, h, c};
  }
  constexpr Selectors::Word find(std::string_view name, std::uint32_t hash) const {
    for (std::size_t i = hash % kSlots; !slots[i].word.empty(); i = (i + 1) % kSlots) {
      if (slots[i].hash == hash && slots[i].word == name) return slots[i].word_class;
    }
    return Selectors::Word::ordinary;
  }
};

constexpr WordTable kWords = [] {
  WordTable t;
  for (const auto w : kCWords) t.put(w, Selectors::Word::c_word);
  for (const auto w : kMemberNames) t.put(w, Selectors::Word::member_name);
  return t;
}();

static_assert(kWords.find("while", text_hash("while")) == Selectors::Word::c_word);
static_assert(kWords.find("refvar", text_hash("refvar")) == Selectors::Word::member_name);
static_assert(kWords.find("whiles", text_hash("whiles")) == Selectors::Word::ordinary);

}  // namespace

Selectors::Word Selectors::word_of(Name name) {
  return kWords.find(name.text(), name.hash());
}

std::int16_t Selectors::take(Name name) {
  if (name.id() >= uses_.size()) uses_.resize(name.id() + 64);
  Use& use = uses_[name.id()];
  if (use.scope == scope_) return use.count++;
  use.scope = scope_;
  if (use.word == Word::unknown) use.word = word_of(name);
  if (use.word == Word::c_word || (use.word == Word::member_name && member_names_reserved)) {
    use.count = 1;
    return 0;
  }
  use.count = 0;
  return -1;
}

}  // namespace declgen
