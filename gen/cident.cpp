#include "gen/cident.h"

#include <algorithm>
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

}  // namespace

// Looked up once a name: the selectors keep the answer.
Selectors::Word Selectors::word_of(Name name) {
  const auto in = [&](const auto& words) {
    return std::find(words.begin(), words.end(), name.text()) != words.end();
  };
  if (in(kCWords)) return Word::c_word;
  if (in(kMemberNames)) return Word::member_name;
  return Word::ordinary;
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
