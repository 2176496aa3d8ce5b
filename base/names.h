// Names and the symbol table that gives every distinct name a small number, so that the facts
// about a name are found by index.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <ostream>
#include <string_view>
#include <vector>

#include "base/arena.h"

namespace declgen {

// The hash the symbol table files a text under (FNV-1a of its bytes): text_hash of a text, or
// hash_step applied from kHashStart to each of its bytes in turn, as a scanner does that reads
// the text one byte at a time; also at compile time.
inline constexpr std::uint32_t kHashStart = 2166136261u;
constexpr std::uint32_t hash_step(std::uint32_t h, char c) {
  return (h ^ static_cast<unsigned char>(c)) * 16777619u;
}
constexpr std::uint32_t text_hash(std::string_view s) {
  std::uint32_t h = kHashStart;
  for (const char c : s) h = hash_step(h, c);
  return h;
}

// The symbol table's record of one name; the name's text follows it.
struct SymbolRecord {
  std::uint32_t id;
  std::uint32_t hash;
  std::uint32_t length;
  std::uint16_t keyword;  // the code a keyword was entered with, 0 for every other name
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
  // text_hash(text()).
  std::uint32_t hash() const { return record_ == nullptr ? text_hash({}) : record_->hash; }
  // The code the name was entered with by Symbols::add_keyword, else 0.
  std::uint32_t keyword() const { return record_ == nullptr ? 0 : record_->keyword; }

  operator std::string_view() const { return text(); }
  bool empty() const { return text().empty(); }
  std::size_t size() const { return text().size(); }
  friend bool operator==(const Name& a, const Name& b) { return a.record_ == b.record_; }
  friend bool operator==(const Name& a, std::string_view b) { return a.text() == b; }
  friend std::ostream& operator<<(std::ostream& os, const Name& n) { return os << n.text(); }

 private:
  const SymbolRecord* record_ = nullptr;
};

// An open-addressing hash table from texts to names. Each record, with a copy of its text, is
// taken from the arena the table is given (the translation's) and released with it.
class Symbols {
 public:
  explicit Symbols(Arena& arena)
      : arena_(arena), records_(&arena), slots_(kFirstSlots, Slot{}, &arena) {}
  Symbols(const Symbols&) = delete;
  Symbols& operator=(const Symbols&) = delete;

  // Room for `n` names before the table grows, for a table that is to hold about as many.
  void reserve(std::size_t n) {
    records_.reserve(n);
    std::size_t size = slots_.size();
    while (size < 2 * n) size *= 2;
    if (size > slots_.size()) rehash(size);
  }

  // The name spelt `text`; the same text gives the same name.
  Name intern(std::string_view text) { return intern(text, text_hash(text)); }

  // The same for a text whose text_hash is `hash`.
  Name intern(std::string_view text, std::uint32_t hash) {
    const std::size_t i = slot_of(text, hash);
    return slots_[i].index != 0 ? Name(records_[slots_[i].index - 1]) : add(text, hash, i);
  }

  // The name spelt `text` if the table has it, else the empty Name.
  Name find(std::string_view text) const {
    const std::size_t i = slot_of(text, text_hash(text));
    return slots_[i].index != 0 ? Name(records_[slots_[i].index - 1]) : Name();
  }

  // Enters `text`, whose text_hash is `hash`, as a keyword with `code` (not 0).
  Name add_keyword(std::string_view text, std::uint32_t hash, std::uint32_t code) {
    const Name n = intern(text, hash);
    const_cast<SymbolRecord*>(records_[n.id()])->keyword = static_cast<std::uint16_t>(code);
    return n;
  }

  std::size_t size() const { return records_.size(); }
  Name name(std::uint32_t id) const { return Name(records_[id]); }

 private:
  // A slot of the table: the hash of a name beside its record's index + 1; index 0 is empty.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t index = 0;
  };
  static constexpr std::size_t kFirstSlots = 64;

  // Names are short, most of a few characters: a loop in place costs less than a call. With
  // memcmp, the translation in process takes 30-37 % longer on the 8 KB and 64 KB PARAMS inputs,
  // 21-25 % on SYNERR, 10-13 % on DOMAINS and ALTS.
  static bool same_bytes(const char* a, const char* b, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      if (a[k] != b[k]) return false;
    }
    return true;
  }

  // The slot of `text`, whose text_hash is `hash`: the one that holds it, or the free one where
  // it would go.
  std::size_t slot_of(std::string_view text, std::uint32_t hash) const {
    std::size_t i = hash & mask_;
    for (; slots_[i].index != 0; i = (i + 1) & mask_) {
      if (slots_[i].hash != hash) continue;
      const SymbolRecord* r = records_[slots_[i].index - 1];
      if (r->length == text.size() && same_bytes(r->text(), text.data(), text.size())) break;
    }
    return i;
  }

  // A text not in the table, whose free slot is `slot`; the table is kept at most half full.
  Name add(std::string_view text, std::uint32_t hash, std::size_t slot) {
    void* p = arena_.allocate_bytes(sizeof(SymbolRecord) + text.size(), alignof(SymbolRecord));
    auto* r = static_cast<SymbolRecord*>(p);
    r->id = static_cast<std::uint32_t>(records_.size());
    r->hash = hash;
    r->length = static_cast<std::uint32_t>(text.size());
    r->keyword = 0;
    if (!text.empty()) std::memcpy(r + 1, text.data(), text.size());
    records_.push_back(r);
    slots_[slot] = Slot{hash, static_cast<std::uint32_t>(records_.size())};
    if (records_.size() * 2 > slots_.size()) rehash(slots_.size() * 2);
    return Name(r);
  }

  void rehash(std::size_t size) {
    std::pmr::vector<Slot> slots(size, Slot{}, slots_.get_allocator());
    const std::size_t mask = size - 1;
    for (std::size_t k = 0; k < records_.size(); ++k) {
      std::size_t i = records_[k]->hash & mask;
      while (slots[i].index != 0) i = (i + 1) & mask;
      slots[i] = Slot{records_[k]->hash, static_cast<std::uint32_t>(k + 1)};
    }
    slots_.swap(slots);
    mask_ = mask;
  }

  Arena& arena_;
  std::pmr::vector<const SymbolRecord*> records_;
  std::pmr::vector<Slot> slots_;
  std::size_t mask_ = kFirstSlots - 1;  // slots_.size() - 1: the sizes are powers of two
};

}  // namespace declgen
