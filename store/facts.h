// The fact database shared by the assert phase and the generator.
//
// Every kind keeps its facts in the order they were added. The facts about a name are found
// through the name's symbol number, so no query scans the facts of a kind.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "base/arena.h"
#include "base/names.h"
#include "base/words.h"
#include "front/tree.h"

namespace declgen {

// A global predicate that has a language clause.
struct CPred {
  Name name;
  ParmSpec parms;
  FlowPatterns flowpatterns;
  Name language;
  ExtSpec ext;
};

class FactDb {
 public:
  FactDb(Symbols& symbols, Arena& arena)
      : symbols_(symbols),
        arena_(arena),
        entries_(&arena),
        dom_facts_(&arena),
        refdoms_(&arena),
        cpreds_(&arena),
        referred_(&arena) {}
  FactDb(const FactDb&) = delete;
  FactDb& operator=(const FactDb&) = delete;

  // The name spelt `text` (which must outlive the facts), entered in the symbol table.
  Name name(std::string_view text) { return symbols_.intern(text); }
  // Storage for bodies and lists the facts make themselves; it lives as long as the facts.
  Arena& arena() { return arena_; }

  // dom(Name, Body): bodies are referred to, not copied; they stay unchanged while the facts live.
  // The facts of one name are chained in the order they were added.
  class DomRange;
  void add_dom(Name name, const Righthand* body);
  DomRange doms(Name name) const;
  const Righthand* first_dom(Name name) const;
  // Removes the first dom(name, alternatives(...)); returns its body or nullptr.
  const Righthand* remove_first_alternatives_dom(Name name);

  // refdom(Name): the facts added last (the declarations), and those the propagation adds in
  // front of them.
  void add_refdom_last(Name name);
  void add_refdom_first(Name name);
  bool is_refdom(Name name) const { return flag(name, kRefdom); }
  const std::pmr::deque<Name>& refdoms() const { return refdoms_; }

  void add_cpred(const CPred& p) { cpreds_.push_back(p); }
  const std::pmr::vector<CPred>& cpreds() const { return cpreds_; }

  // referred_dom(Name); adding returns false when the name is there already.
  bool add_referred(Name name);
  bool is_referred(Name name) const { return flag(name, kReferred); }
  const std::pmr::vector<Name>& referred() const { return referred_; }

  void add_known(Name name) {
    Entry& e = at(name);
    e.flags |= kKnown;
    e.type_text = nullptr;  // the C type of the name changes with it
  }
  bool is_known(Name name) const { return flag(name, kKnown); }

  // How a name counts as a selector, cached per name.
  enum class WordClass : std::uint8_t { unknown, ordinary, c_word, member_word };

  // The known_selector(Name, Count) fact of the current selector scope, and the word class of the
  // name, found together: `known` says whether the fact was there; from now on it is, and `count`
  // is its count. reset_selectors opens a new scope; the facts of earlier scopes are dropped
  // without visiting each of them.
  struct Selector {
    bool known;
    std::int16_t& count;
    WordClass& word;
  };
  Selector selector(Name name) {
    Entry& e = at(name);
    const bool known = e.selector_scope == scope_;
    e.selector_scope = scope_;
    return {known, e.selector, e.word};
  }
  // Scope numbers are not used again before 2^32 scopes have been opened; 0 is never one.
  void reset_selectors() {
    if (++scope_ == 0) ++scope_;
  }

  // known_globstruct(Name, Count).
  const std::int16_t* known_globstruct(Name name) const;
  void set_known_globstruct(Name name, std::int16_t count);

  // The C type text of fields of a name, as the generator last wrote it; it stays valid until
  // the facts it was derived from change (the known fact is the only one that changes while
  // C text is written).
  std::string_view type_text(Name name) const {
    const Entry* e = find(name);
    return e == nullptr || e->type_text == nullptr ? std::string_view()
                                                   : std::string_view(e->type_text, e->type_length);
  }
  // The copy is followed by NULs up to a whole eight-byte word, as names are.
  // `text` is padded likewise. Returns the copy.
  std::string_view set_type_text(Name name, std::string_view text) {
    char* copy = static_cast<char*>(arena_.allocate_bytes(whole_words(text.size()), kWord));
    copy_words(copy, text.data(), text.size());
    Entry& e = at(name);
    e.type_text = copy;
    e.type_length = static_cast<std::uint32_t>(text.size());
    return {copy, text.size()};
  }

  bool pro_resnames = false;

 private:
  enum : std::uint8_t { kRefdom = 1, kReferred = 2, kKnown = 4, kGlobstruct = 8 };

  // What the facts say about one name.
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  struct DomFact {
    const Righthand* body;
    std::uint32_t next;
  };

  struct Entry {
    const char* type_text = nullptr;
    std::uint32_t type_length = 0;
    std::uint32_t first_dom = kNone;  // index in dom_facts_
    std::uint32_t last_dom = kNone;
    std::uint32_t selector_scope = 0;  // 0: no known_selector fact
    std::int16_t selector = 0;
    std::int16_t globstruct = 0;
    std::uint8_t flags = 0;
    WordClass word = WordClass::unknown;
  };

  Entry& at(Name name) {
    const std::size_t id = name.id();
    if (id >= entries_.size()) grow(id);
    return entries_[id];
  }
  // Room for the facts of every name so far, and of `id`; kept out of the callers' way.
  [[gnu::noinline]] void grow(std::size_t id) {
    entries_.resize(std::max(symbols_.size() + 64, id + 1));
  }
  const Entry* find(Name name) const {
    return name.id() < entries_.size() ? &entries_[name.id()] : nullptr;
  }
  bool flag(Name name, std::uint8_t f) const {
    const Entry* e = find(name);
    return e != nullptr && (e->flags & f) != 0;
  }

  Symbols& symbols_;
  Arena& arena_;
  std::pmr::vector<Entry> entries_;
  std::pmr::vector<DomFact> dom_facts_;
  std::pmr::deque<Name> refdoms_;
  std::pmr::vector<CPred> cpreds_;
  std::pmr::vector<Name> referred_;
  std::uint32_t scope_ = 1;
};

// The dom facts of one name, in order.
class FactDb::DomRange {
 public:
  class iterator {
   public:
    iterator(const FactDb* db, std::uint32_t at) : db_(db), at_(at) {}
    const Righthand* operator*() const { return db_->dom_facts_[at_].body; }
    iterator& operator++() {
      at_ = db_->dom_facts_[at_].next;
      return *this;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    const FactDb* db_;
    std::uint32_t at_;
  };
  DomRange(const FactDb* db, std::uint32_t first) : db_(db), first_(first) {}
  iterator begin() const { return {db_, first_}; }
  iterator end() const { return {db_, kNone}; }
  bool empty() const { return first_ == kNone; }

 private:
  const FactDb* db_;
  std::uint32_t first_;
};

inline FactDb::DomRange FactDb::doms(Name name) const {
  const Entry* e = find(name);
  return {this, e == nullptr ? kNone : e->first_dom};
}

inline const Righthand* FactDb::first_dom(Name name) const {
  const Entry* e = find(name);
  return e == nullptr || e->first_dom == kNone ? nullptr : dom_facts_[e->first_dom].body;
}

inline void FactDb::add_dom(Name name, const Righthand* body) {
  // Reserved once for the likely count, so that the arena holds no outgrown copies.
  if (dom_facts_.capacity() == 0) dom_facts_.reserve(symbols_.size() + 16);
  const auto index = static_cast<std::uint32_t>(dom_facts_.size());
  dom_facts_.push_back({body, kNone});
  Entry& e = at(name);
  if (e.last_dom == kNone) {
    e.first_dom = index;
  } else {
    dom_facts_[e.last_dom].next = index;
  }
  e.last_dom = index;
}

inline bool FactDb::add_referred(Name name) {
  Entry& e = at(name);
  if ((e.flags & kReferred) != 0) return false;
  if (referred_.capacity() == 0) referred_.reserve(symbols_.size() + 16);
  e.flags |= kReferred;
  referred_.push_back(name);
  return true;
}

}  // namespace declgen
