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

// The hashes of the words, which the symbol table keeps for every name, and one bit of 256 for
// each: most names are found no word by one test of a bit.
template <std::size_t N>
struct Hashes {
  std::array<std::uint32_t, N> of{};
  std::array<std::uint64_t, 4> bits{};
  constexpr explicit Hashes(const std::array<std::string_view, N>& words) {
    for (std::size_t i = 0; i < N; ++i) {
      of[i] = text_hash(words[i]);
      bits[of[i] % 256 / 64] |= std::uint64_t{1} << (of[i] % 64);
    }
  }
};
constexpr Hashes kCWordHashes(kCWords);
constexpr Hashes kMemberNameHashes(kMemberNames);

template <std::size_t N>
bool among(Name name, const std::array<std::string_view, N>& words, const Hashes<N>& hashes) {
  const std::uint32_t h = name.hash();
  if ((hashes.bits[h % 256 / 64] >> (h % 64) & 1) == 0) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (hashes.of[i] == h && words[i] == name.text()) return true;
  }
  return false;
}

}  // namespace

// Looked up once a name: the selectors keep the answer.
Selectors::Word Selectors::word_of(Name name) {
  if (among(name, kCWords, kCWordHashes)) return Word::c_word;
  if (among(name, kMemberNames, kMemberNameHashes)) return Word::member_name;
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
