// Names and the symbol table that gives every distinct name a small number, so that the facts
// about a name are found by index.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <ostream>
#include <string_view>
#include <vector>

namespace declgen {

// A name (a domain, functor, predicate or flow name, letters A-Z already in lower case) and its
// number in the symbol table of the translation.
struct Name {
  std::string_view text;
  std::uint32_t id = 0;

  operator std::string_view() const { return text; }
  bool empty() const { return text.empty(); }
  std::size_t size() const { return text.size(); }
  friend bool operator==(const Name& a, const Name& b) { return a.id == b.id; }
  friend bool operator==(const Name& a, std::string_view b) { return a.text == b; }
  friend std::ostream& operator<<(std::ostream& os, const Name& n) { return os << n.text; }
};

// An open-addressing hash table from texts to their numbers.
class Symbols {
 public:
  explicit Symbols(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : entries_(memory), slots_(memory) {
    clear();
  }

  // The name for `text`, which must outlive the table; the same text gives the same number.
  Name intern(std::string_view text) {
    if (entries_.size() * 2 >= slots_.size()) grow();
    const std::uint32_t h = hash(text);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const std::uint32_t slot = slots_[i];
      if (slot == 0) {
        entries_.push_back({text, h});
        slots_[i] = static_cast<std::uint32_t>(entries_.size());
        return {text, slot_id(slots_[i])};
      }
      const Entry& e = entries_[slot - 1];
      if (e.hash == h && e.text == text) return {e.text, slot_id(slot)};
    }
  }

  std::size_t size() const { return entries_.size(); }

  void clear() {
    entries_.clear();
    entries_.reserve(512);
    slots_.assign(1024, 0);
  }

 private:
  struct Entry {
    std::string_view text;
    std::uint32_t hash;
  };

  static std::uint32_t slot_id(std::uint32_t slot) { return slot - 1; }

  static std::uint32_t hash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
  }

  void grow() {
    std::pmr::vector<std::uint32_t> slots(slots_.size() * 2, 0, slots_.get_allocator());
    const std::size_t mask = slots.size() - 1;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
      std::size_t i = entries_[k].hash & mask;
      while (slots[i] != 0) i = (i + 1) & mask;
      slots[i] = static_cast<std::uint32_t>(k + 1);
    }
    slots_.swap(slots);
  }

  std::pmr::vector<Entry> entries_;
  std::pmr::vector<std::uint32_t> slots_;  // 0: empty, else the entry's index + 1
};

}  // namespace declgen
