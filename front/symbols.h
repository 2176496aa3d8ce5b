// Names and the symbol table that gives every distinct name a small number, so that the facts
// about a name are found by index.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <ostream>
#include <string_view>
#include <vector>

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
class Symbols {
 public:
  static constexpr std::uint32_t kHashStart = 2166136261u;
  static constexpr std::uint32_t hash_step(std::uint32_t h, char c) {
    return (h ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  static std::uint32_t hash(std::string_view s) {
    std::uint32_t h = kHashStart;
    for (const char c : s) h = hash_step(h, c);
    return h;
  }

  explicit Symbols(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : texts_(memory), records_(memory), slots_(memory) {
    records_.reserve(512);
    slots_.assign(1024, 0);
  }

  // The name spelt `text`; the same text gives the same name.
  Name intern(std::string_view text) { return intern(text, hash(text)); }
  // The same, with hash(text) already known.
  [[gnu::always_inline]] Name intern(std::string_view text, std::uint32_t h) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const std::uint32_t slot = slots_[i];
      if (slot == 0) return add(text, h);
      const SymbolRecord* r = records_[slot - 1];
      if (r->hash == h && same({r->text(), r->length}, text)) return Name(r);
    }
  }

  std::size_t size() const { return records_.size(); }
  Name name(std::uint32_t id) const { return Name(records_[id]); }

 private:
  // Names are short: compared in words rather than through a library call.
  static bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (x != y) return false;
    }
    for (; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

  // A text not in the table yet; the table is kept at most half full.
  [[gnu::noinline]] Name add(std::string_view text, std::uint32_t h) {
    auto* r = static_cast<SymbolRecord*>(
        texts_.allocate(sizeof(SymbolRecord) + text.size(), alignof(SymbolRecord)));
    r->id = static_cast<std::uint32_t>(records_.size());
    r->hash = h;
    r->length = static_cast<std::uint32_t>(text.size());
    std::memcpy(const_cast<char*>(r->text()), text.data(), text.size());
    records_.push_back(r);
    if (records_.size() * 2 > slots_.size()) {
      grow();
    } else {
      const std::size_t mask = slots_.size() - 1;
      std::size_t i = h & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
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
  }

  std::pmr::monotonic_buffer_resource texts_;
  std::pmr::vector<const SymbolRecord*> records_;
  std::pmr::vector<std::uint32_t> slots_;  // 0: empty, else the entry's index + 1
};

}  // namespace declgen
