#include "gen/cident.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace declgen {
namespace {

// The C words, in alphabetical order.
constexpr std::array<std::string_view, 39> kCWords = {
    "asm",     "auto",     "break",  "case",     "cdecl",  "char",      "const",  "continue",
    "default", "do",       "double", "else",     "enum",   "extern",    "far",    "float",
    "for",     "goto",     "huge",   "if",       "int",    "interrupt", "long",   "near",
    "pascal",  "register", "return", "short",    "signed", "sizeof",    "static", "struct",
    "switch",  "typedef",  "union",  "unsigned", "void",   "volatile",  "while"};

bool is_c_word(std::string_view name) {
  return std::ranges::binary_search(kCWords, name);
}

}  // namespace

Selectors::Word Selectors::word_of(std::string_view name) {
  if (name == "fno" || name == "next" || name == "refvar") return Word::member_name;
  return is_c_word(name) ? Word::c_word : Word::ordinary;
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

void write_selector(Output& out, Selectors& selectors, Name name) {
  const std::int16_t n = selectors.take(name);
  out << name.text();
  if (n >= 0) out << '_' << n;
}

}  // namespace declgen
