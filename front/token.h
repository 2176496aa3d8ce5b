// Tokens of the declaration language and the keyword table.
#pragma once

#include <array>
#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "base/names.h"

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

struct KeywordEntry {
  std::string_view text;
  Kind kind;
  std::uint32_t hash = text_hash(text);  // under which the symbol table files the text
};

// The keyword table: one entry per kind, in kind order. Its words are the keywords the scanner
// recognises (entered in the symbol table with their kind, see enter_keywords); every text is
// also the one error messages give for an expected token.
inline constexpr std::array<KeywordEntry, 21> keyword_table{{
    {";", Kind::or_},
    {",", Kind::comma},
    {"global", Kind::global_},
    {"domains", Kind::domains_},
    {"predicates", Kind::predicates_},
    {"database", Kind::database_},
    {"-", Kind::minus},
    {"", Kind::id},
    {"=", Kind::equal},
    {"reference", Kind::reference_},
    {"*", Kind::asterisk},
    {"+", Kind::plus},
    {"(", Kind::lpar},
    {")", Kind::rpar},
    {"determ", Kind::determ_},
    {"nondeterm", Kind::nondeterm_},
    {"language", Kind::language_},
    {"as", Kind::as_},
    {"", Kind::str},
    {".", Kind::period},
    {"", Kind::nill},
}};

// The text of a kind as the keyword table holds it ("" for id, str and nill).
std::string_view token_text(Kind kind);

// Enters the words of the keyword table in `symbols`, each with its kind as keyword code.
void enter_keywords(Symbols& symbols);

// The signed 16-bit position of the character at byte `offset`: characters counted from 1,
// wrapping to negative values past 32767.
constexpr std::int16_t position_of(std::uint16_t offset) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(offset + 1));
}

// A token, in eight bytes: its kind, the byte offset of its first character (inputs are shorter
// than 65,520 bytes), and its payload. The payload of an `id` (letters A-Z folded to a-z) is a
// symbol, that of a `str` (exactly as written) a stretch of the source text; the token list
// gives both.
struct Token {
  std::uint32_t ref;  // the symbol number of an `id`, the text offset of a `str`'s first character
  std::uint16_t offset;
  Kind kind;
  std::uint8_t length;  // of a `str`: strings have at most 64 characters
  std::int16_t pos() const { return position_of(offset); }
};
static_assert(sizeof(Token) == 8);

// The token list of one scan, with the source text and the symbol table its payloads refer to;
// both must outlive it.
class Tokens {
 public:
  explicit Tokens(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : list_(memory) {}

  // Starts a new list for `text`, whose identifiers are entered in `symbols`.
  void start(std::string_view text, const Symbols& symbols) {
    text_ = text;
    symbols_ = &symbols;
    list_.clear();
  }
  void reserve(std::size_t n) { list_.reserve(n); }
  void push(const Token& t) { list_.push_back(t); }

  std::string_view text(const Token& t) const {
    return t.kind == Kind::id ? symbols_->name(t.ref).text() : text_.substr(t.ref, t.length);
  }
  Name name(const Token& t) const { return symbols_->name(t.ref); }
  // The number of names in the symbol table: the symbol numbers of the ids are below it.
  std::size_t name_count() const { return symbols_->size(); }

  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  const Token& operator[](std::size_t i) const { return list_[i]; }
  const Token* begin() const { return list_.data(); }
  const Token* end() const { return list_.data() + list_.size(); }

 private:
  std::string_view text_;
  const Symbols* symbols_ = nullptr;
  std::pmr::vector<Token> list_;
};

}  // namespace declgen
