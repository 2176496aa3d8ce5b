// The fact database: what the declarations say, as the assert phase records it and the back ends
// read it.
//
// Every kind keeps its facts in the order they were added. The facts about a name are found
// through the name's symbol number, so no query scans the facts of a kind.
#pragma once

#include <cstdint>
#include <deque>
#include <memory_resource>
#include <optional>
#include <string_view>
#include <vector>

#include "base/arena.h"
#include "base/names.h"
#include "front/tree.h"

namespace declgen {

// A global predicate that has a language clause.
struct CPred {
  Ident name;
  ParmSpec parms;
  FlowPatterns flowpatterns;
  Ident language;
  ExtSpec ext;
};

// Where a dom fact comes from: the token of the name it declares, or, for the dbasedom of an
// unnamed database section, of the keyword "database"; no token for the declarations of the
// standard domains that the translator adds.
struct DomOrigin {
  std::uint32_t offset = kNoOffset;
  bool keyword = false;  // the token is the keyword "database"
  // The text of the token, as the scanner keeps it.
  std::string_view quote(Name declared) const { return keyword ? "database" : declared.text(); }
};

// A dom fact as the queries give it.
struct DomFact {
  Name name;
  const Righthand* body;
  DomOrigin origin;
};

// Whether NAME.C declares the predicates of `language`: those of c and pascal, one prototype per
// flow pattern. Those of other languages (asm, prolog) have none.
inline bool has_prototypes(Name language) {
  return language == "c" || language == "pascal";
}

class FactDb {
 public:
  FactDb(Symbols& symbols, Arena& arena)
      : symbols_(symbols),
        arena_(arena),
        entries_(&arena),
        dom_links_(&arena),
        dom_sources_(&arena),
        refdoms_(&arena),
        cpreds_(&arena),
        referred_(&arena) {}
  FactDb(const FactDb&) = delete;
  FactDb& operator=(const FactDb&) = delete;

  // The name spelt `text` (which must outlive the facts), entered in the symbol table.
  Name name(std::string_view text) { return symbols_.intern(text); }
  // The name spelt `text` if it has been entered, else the empty Name.
  Name find_name(std::string_view text) const { return symbols_.find(text); }
  // The name numbered `id` (below name_count()).
  Name name_numbered(std::uint32_t id) const { return symbols_.name(id); }
  // Whether the name numbered `id` has a dom fact: first_dom(name_numbered(id)) != nullptr.
  bool has_dom_numbered(std::uint32_t id) const {
    return id < entries_.size() && entries_[id].first_dom != kNone;
  }
  // The number of names entered so far; their numbers are below it.
  std::size_t name_count() const { return symbols_.size(); }
  // Storage for bodies and lists the facts make themselves; it lives as long as the facts.
  Arena& arena() { return arena_; }

  // dom(Name, Body): bodies are referred to, not copied; they stay unchanged while the facts live.
  // The facts of one name are chained in the order they were added.
  class DomRange;
  void add_dom(Name name, const Righthand* body, DomOrigin origin = {});
  DomRange doms(Name name) const;
  // Every dom fact ever added, in the order of addition, those removed included: dom_at(i) for
  // i below dom_count().
  std::size_t dom_count() const { return dom_links_.size(); }
  DomFact dom_at(std::size_t i) const {
    return {dom_sources_[i].name, dom_links_[i].body, dom_sources_[i].origin};
  }
  // Whether a name has been given a dom fact after it had one.
  bool any_name_declared_again() const { return declared_again_; }
  // Whether `name` has more than one dom fact.
  bool declared_again(Name name) const {
    const Entry* e = find(name);
    return e != nullptr && e->first_dom != e->last_dom;
  }
  const Righthand* first_dom(Name name) const;
  // Removes the first dom(name, alternatives(...)); returns the fact, if there was one.
  std::optional<DomFact> remove_first_alternatives_dom(Name name);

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

 private:
  enum : std::uint8_t { kRefdom = 1, kReferred = 2 };

  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  // What the facts say about one name.
  struct Entry {
    std::uint32_t first_dom = kNone;  // index of the dom facts
    std::uint32_t last_dom = kNone;
    std::uint8_t flags = 0;
  };

  Entry& at(Name name) {
    if (name.id() >= entries_.size()) grow(name.id());
    return entries_[name.id()];
  }
  // Room for the entries of every name so far, and of `id`.
  void grow(std::size_t id);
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
  // The dom facts by index, in two parts: what the queries follow, and where the facts come from,
  // which only the checks read. Kept apart, the walks over the bodies read half the memory.
  struct DomLink {
    const Righthand* body;
    std::uint32_t next;  // the next dom fact of the same name
  };
  struct DomSource {
    Name name;
    DomOrigin origin;
  };
  std::pmr::vector<DomLink> dom_links_;
  std::pmr::vector<DomSource> dom_sources_;
  bool declared_again_ = false;
  std::pmr::deque<Name> refdoms_;
  std::pmr::vector<CPred> cpreds_;
  std::pmr::vector<Name> referred_;
};

// The dom facts of one name, in order.
class FactDb::DomRange {
 public:
  class iterator {
   public:
    iterator(const FactDb* db, std::uint32_t at) : db_(db), at_(at) {}
    DomFact operator*() const { return db_->dom_at(at_); }
    iterator& operator++() {
      at_ = db_->dom_links_[at_].next;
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
  return e == nullptr || e->first_dom == kNone ? nullptr : dom_links_[e->first_dom].body;
}

}  // namespace declgen
