#include "gen/cident.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace declgen {
namespace {

// The C words.
constexpr std::array<std::string_view, 39> kCWords = {
    "asm",     "auto",     "break",  "case",     "cdecl",  "char",      "const",  "continue",
    "default", "do",       "double", "else",     "enum",   "extern",    "far",    "float",
    "for",     "goto",     "huge",   "if",       "int",    "interrupt", "long",   "near",
    "pascal",  "register", "return", "short",    "signed", "sizeof",    "static", "struct",
    "switch",  "typedef",  "union",  "unsigned", "void",   "volatile",  "while"};

// For each length, the first letters of the C words of that length: most names are ruled out by
// their length and first letter without a comparison.
constexpr std::size_t kLongestWord = 9;
constexpr std::array<std::uint32_t, kLongestWord + 1> kFirstLetters = [] {
  std::array<std::uint32_t, kLongestWord + 1> letters{};
  for (const std::string_view w : kCWords) letters[w.size()] |= 1u << (w[0] - 'a');
  return letters;
}();

bool is_c_word(std::string_view name) {
  if (name.empty() || name.size() > kLongestWord || name[0] < 'a' || name[0] > 'z') return false;
  if ((kFirstLetters[name.size()] & (1u << (name[0] - 'a'))) == 0) return false;
  // Every C word has at least two letters.
  return std::ranges::any_of(kCWords, [name](std::string_view w) {
    return w.size() == name.size() && w[1] == name[1] && w == name;
  });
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
