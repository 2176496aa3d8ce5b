// Names and the symbol table that gives every distinct name a small number, so that the facts
// about a name are found by index.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/words.h"

namespace declgen {

// The symbol table's record of one name; the name's text follows it.
struct SymbolRecord {
  std::uint32_t id;
  std::uint32_t hash;
  std::uint32_t length;
  const char* text() const { return reinterpret_cast<const char*>(this + 1); }
};

// A name (a domain, functor, predicate or flow name, letters A-Z already in lower case): its
// record in the symbol table of the translation, which gives its text and its number. Names of
// one table are equal when their records are.
class Name {
 public:
  static constexpr std::uint32_t kNoId = 0xFFFFFFFF;

  Name() = default;
  explicit Name(const SymbolRecord* record) : record_(record) {}

  std::string_view text() const {
    return record_ == nullptr ? std::string_view()
                              : std::string_view(record_->text(), record_->length);
  }
  std::uint32_t id() const { return record_ == nullptr ? kNoId : record_->id; }
  // Symbols::hash_of(text()), which is 0 for the empty text.
  std::uint32_t hash() const { return record_ == nullptr ? 0 : record_->hash; }

  operator std::string_view() const { return text(); }
  bool empty() const { return text().empty(); }
  std::size_t size() const { return text().size(); }
  friend bool operator==(const Name& a, const Name& b) { return a.record_ == b.record_; }
  friend bool operator==(const Name& a, std::string_view b) { return a.text() == b; }
  friend std::ostream& operator<<(std::ostream& os, const Name& n) { return os << n.text(); }

 private:
  const SymbolRecord* record_ = nullptr;
};

// An open-addressing hash table from texts to their numbers. It keeps its own copy of every
// text it is given.
//
// Texts are handled in eight-byte words: a copy is padded (front/words.h).
class Symbols {
 public:
  static constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;

  // The hash of a text, as hash_padded gives it; also at compile time.
  static constexpr std::uint32_t hash_of(std::string_view s) {
    std::uint64_t h = s.size() * kMultiplier;
    for (std::size_t k = 0; k < s.size(); k += kWord) h = step(h, word_of(s.substr(k)));
    return static_cast<std::uint32_t>(h);
  }

  // The hash of a padded text of `n` bytes at `p`.
  static std::uint32_t hash_padded(const char* p, std::size_t n) {
    std::uint64_t h = n * kMultiplier;
    for (std::size_t k = 0; k < n; k += kWord) {
      std::uint64_t w;
      std::memcpy(&w, p + k, kWord);
      h = step(h, w);
    }
    return static_cast<std::uint32_t>(h);
  }

  explicit Symbols(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : memory_(memory), blocks_(memory), records_(memory), slots_(memory) {
    records_.reserve(512);
    slots_.assign(1024, 0);
    mask_ = slots_.size() - 1;
  }

  // The name spelt `text`; the same text gives the same name.
  Name intern(std::string_view text) {
    constexpr std::size_t kShort = 256;
    if (text.size() <= kShort) {
      alignas(kWord) char padded[kShort + kWord] = {};
      std::memcpy(padded, text.data(), text.size());
      return intern_padded(padded, text.size(), hash_padded(padded, text.size()));
    }
    std::string padded(text);
    padded.resize(whole_words(text.size()), '\0');
    return intern_padded(padded.data(), text.size(), hash_padded(padded.data(), text.size()));
  }

  // The same for a padded text of `n` bytes at `p` whose hash is `h`.
  [[gnu::always_inline]] Name intern_padded(const char* p, std::size_t n, std::uint32_t h) {
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const std::uint32_t slot = slots_[i];
      if (slot == 0) return add(p, n, h);
      const SymbolRecord* r = records_[slot - 1];
      if (r->hash == h && r->length == n && same_words(r->text(), p, n)) return Name(r);
    }
  }

  // Room for about `n` names before the table grows; only while it is empty.
  void expect(std::size_t n) {
    if (!records_.empty()) return;
    records_.reserve(n);
    std::size_t slots = slots_.size();
    while (slots < 2 * n) slots *= 2;
    if (slots != slots_.size()) {
      slots_.assign(slots, 0);
      mask_ = slots - 1;
    }
  }

  std::size_t size() const { return records_.size(); }
  Name name(std::uint32_t id) const { return Name(records_[id]); }

 private:
  static constexpr std::uint64_t step(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * kMultiplier;
    return h ^ (h >> 32);
  }

  static bool same_words(const char* a, const char* b, std::size_t n) {
    for (std::size_t k = 0; k < n; k += kWord) {
      std::uint64_t x, y;
      std::memcpy(&x, a + k, kWord);
      std::memcpy(&y, b + k, kWord);
      if (x != y) return false;
    }
    return true;
  }

  // A text not in the table yet; the table is kept at most half full.
  [[gnu::noinline]] Name add(const char* p, std::size_t n, std::uint32_t h) {
    const std::size_t padded = whole_words(n);
    auto* r = static_cast<SymbolRecord*>(take(sizeof(SymbolRecord) + padded));
    r->id = static_cast<std::uint32_t>(records_.size());
    r->hash = h;
    r->length = static_cast<std::uint32_t>(n);
    copy_words(const_cast<char*>(r->text()), p, n);
    records_.push_back(r);
    if (records_.size() * 2 > slots_.size()) {
      grow();
    } else {
      std::size_t i = h & mask_;
      while (slots_[i] != 0) i = (i + 1) & mask_;
      slots_[i] = static_cast<std::uint32_t>(records_.size());
    }
    return Name(r);
  }

  void grow() {
    std::pmr::vector<std::uint32_t> slots(slots_.size() * 2, 0, slots_.get_allocator());
    const std::size_t mask = slots.size() - 1;
    for (std::size_t k = 0; k < records_.size(); ++k) {
      std::size_t i = records_[k]->hash & mask;
      while (slots[i] != 0) i = (i + 1) & mask;
      slots[i] = static_cast<std::uint32_t>(k + 1);
    }
    slots_.swap(slots);
    mask_ = mask;
  }

  // The records with their texts, in blocks taken from `memory_` and given back with the table.
  static_assert(alignof(SymbolRecord) <= 4 && sizeof(SymbolRecord) % 4 == 0);
  void* take(std::size_t bytes) {
    if (bytes > left_) refill(bytes);
    void* p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
  }
  [[gnu::noinline]] void refill(std::size_t bytes) {
    constexpr std::size_t kBlock = 64 * 1024;
    const std::size_t size = bytes > kBlock ? bytes : kBlock;
    next_ = static_cast<char*>(memory_->allocate(size, 8));
    left_ = size;
    blocks_.push_back({next_, size});
  }
  struct Block {
    char* at;
    std::size_t size;
  };

 public:
  ~Symbols() {
    for (const Block& b : blocks_) memory_->deallocate(b.at, b.size, 8);
  }
  Symbols(const Symbols&) = delete;
  Symbols& operator=(const Symbols&) = delete;

 private:
  std::pmr::memory_resource* memory_;
  std::pmr::vector<Block> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::pmr::vector<const SymbolRecord*> records_;
  std::pmr::vector<std::uint32_t> slots_;  // 0: empty, else the record's index + 1
  std::size_t mask_;
};

}  // namespace declgen
