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
      : texts_(memory), entries_(memory), slots_(memory) {
    clear();
  }

  // The name spelt `text`; the same text gives the same number.
  Name intern(std::string_view text) { return intern(text, hash(text)); }
  // The same, with hash(text) already known.
  Name intern(std::string_view text, std::uint32_t h) {
    if (entries_.size() * 2 >= slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const std::uint32_t slot = slots_[i];
      if (slot == 0) {
        char* copy = static_cast<char*>(texts_.allocate(text.size() + 1, 1));
        std::memcpy(copy, text.data(), text.size());
        entries_.push_back({{copy, text.size()}, h});
        slots_[i] = static_cast<std::uint32_t>(entries_.size());
        return {entries_.back().text, slots_[i] - 1};
      }
      const Entry& e = entries_[slot - 1];
      if (e.hash == h && same(e.text, text)) return {e.text, slot - 1};
    }
  }

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string_view text;
    std::uint32_t hash;
  };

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

  void clear() {
    entries_.clear();
    entries_.reserve(512);
    slots_.assign(1024, 0);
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

  std::pmr::monotonic_buffer_resource texts_;
  std::pmr::vector<Entry> entries_;
  std::pmr::vector<std::uint32_t> slots_;  // 0: empty, else the entry's index + 1
};

}  // namespace declgen
