// Tokens of the declaration language and the keyword table.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <string_view>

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

// A positioned token, in eight bytes. `pos` counts characters from 1 in 16 bits and wraps to
// negative values past 32767. The payload of an `id` (letters A-Z folded to a-z) is a symbol,
// that of a `str` (exactly as written) a stretch of the source text; the token list gives both.
struct Token {
  std::uint32_t ref;  // the symbol number of an `id`, the text offset of a `str`
  std::int16_t pos;
  Kind kind;
  std::uint8_t length;  // of a `str`: strings have at most 64 characters
};
static_assert(sizeof(Token) == 8);

// The token list: an array reserved before it is filled, so that appending in the scanner's inner
// loop needs no test.
class Tokens {
 public:
  explicit Tokens(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : memory_(memory) {}

  // Bytes of NUL kept after the list's copy of the source text.
  static constexpr std::size_t kTextPadding = 64;

  // Where the payloads are: the source text, followed by a NUL or Ctrl-Z and then kTextPadding
  // readable bytes, and the symbol table of the scan. A text that is not (`padded` false) is
  // copied, with NULs after it; the list keeps the copy. Returns the text the list refers to.
  std::string_view bind(std::string_view text, const Symbols* symbols, bool padded = false) {
    release_text();
    symbols_ = symbols;
    if (padded) {
      text_ = text.data();
      return text;
    }
    const std::size_t size = text.size() + kTextPadding;
    auto* copy = static_cast<char*>(memory_->allocate(size, 16));
    std::memcpy(copy, text.data(), text.size());
    std::memset(copy + text.size(), 0, kTextPadding);
    text_ = copy;
    owned_size_ = size;
    return {copy, text.size()};
  }
  std::string_view text(const Token& t) const {
    return t.kind == Kind::id ? symbols_->name(t.ref).text()
                              : std::string_view(text_ + t.ref, t.length);
  }
  Name name(const Token& t) const { return symbols_->name(t.ref); }
  ~Tokens() {
    release();
    release_text();
  }
  Tokens(const Tokens&) = delete;
  Tokens& operator=(const Tokens&) = delete;

  void clear() { size_ = 0; }
  void reserve(std::size_t n) {
    if (n <= capacity_) return;
    auto* grown = static_cast<Token*>(memory_->allocate(n * sizeof(Token), alignof(Token)));
    if (size_ != 0) std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(Token));
    release();
    data_ = grown;
    capacity_ = n;
  }
  // Appending where reserve() has made room: the room after the tokens, its end, and the number
  // of tokens the writer has put there.
  Token* room() { return data_ + size_; }
  Token* room_end() { return data_ + capacity_; }
  void appended(std::size_t n) { size_ += n; }
  std::size_t capacity() const { return capacity_; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Token& operator[](std::size_t i) const { return data_[i]; }
  const Token* begin() const { return data_; }
  const Token* end() const { return data_ + size_; }

 private:
  void release_text() {
    if (owned_size_ != 0) memory_->deallocate(const_cast<char*>(text_), owned_size_, 16);
    text_ = nullptr;
    owned_size_ = 0;
  }
  void release() {
    if (data_ != nullptr) memory_->deallocate(data_, capacity_ * sizeof(Token), alignof(Token));
    data_ = nullptr;
  }

  std::pmr::memory_resource* memory_;
  const char* text_ = nullptr;
  std::size_t owned_size_ = 0;  // of a copy the list keeps
  const Symbols* symbols_ = nullptr;
  Token* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The text of a kind as the keyword table holds it ("" for id, str and nill).
std::string_view token_text(Kind kind);

}  // namespace declgen
