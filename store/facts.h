// The fact database shared by the assert phase and the generator.
//
// Every kind keeps its facts in the order they were added; the queries the phases ask by name
// are answered from an index, so no query scans the facts of a kind.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "front/tree.h"

namespace declgen {

// A global predicate that has a language clause.
struct CPred {
  Name name;
  const ParmSpec* parms;
  const FlowPatterns* flowpatterns;
  Name language;
  ExtSpec ext;
};

class FactDb {
 public:
  FactDb();

  // Removes the facts a translation owns: known, known_selector, dom, refdom, cpred,
  // referred_dom, known_globstruct.
  void clear_translation();

  // dom(Name, Body). Bodies are referred to, not copied: they belong to the declaration tree or
  // to `own`, and stay unchanged while the facts live.
  void add_dom(Name name, const Righthand* body);
  const std::vector<const Righthand*>& doms(Name name) const;
  const Righthand* first_dom(Name name) const;
  // Removes the first dom(name, alternatives(...)); returns its body or nullptr.
  const Righthand* remove_first_alternatives_dom(Name name);
  // Keeps a body made by the generator for as long as the facts live.
  const Righthand* own(Righthand body);

  // refdom(Name): the facts added first, and the ones the propagation adds in front of them.
  void add_refdom_last(Name name);
  void add_refdom_first(Name name);
  bool is_refdom(Name name) const { return refdom_count_.contains(name); }
  const std::deque<Name>& refdoms() const { return refdoms_; }

  void add_cpred(CPred p) { cpreds_.push_back(p); }
  const std::vector<CPred>& cpreds() const { return cpreds_; }

  // referred_dom(Name); adding returns false when the name is already there.
  bool add_referred(Name name);
  bool is_referred(Name name) const { return referred_set_.contains(name); }
  const std::vector<Name>& referred() const { return referred_; }

  void add_known(Name name) { known_.insert(name); }
  bool is_known(Name name) const { return known_.contains(name); }

  // known_selector(Name, Count) in the current selector scope. A scope is opened by
  // reset_selectors; the facts of earlier scopes are dropped without visiting each of them.
  const std::int16_t* known_selector(Name name) const;
  void set_known_selector(Name name, std::int16_t count);
  void reset_selectors() { ++scope_; }

  // known_globstruct(Name, Count).
  const std::int16_t* known_globstruct(Name name) const;
  void set_known_globstruct(Name name, std::int16_t count) { globstruct_[name] = count; }

  bool pro_resnames = false;

 private:
  struct Selector {
    std::uint64_t scope;
    std::int16_t count;
  };

  std::unordered_map<Name, std::vector<const Righthand*>> doms_;
  std::deque<Righthand> owned_;
  std::deque<Name> refdoms_;
  std::unordered_map<Name, unsigned> refdom_count_;
  std::vector<CPred> cpreds_;
  std::vector<Name> referred_;
  std::unordered_set<Name> referred_set_;
  std::unordered_set<Name> known_;
  std::unordered_map<Name, Selector> selectors_;
  std::uint64_t scope_ = 0;
  std::unordered_map<Name, std::int16_t> globstruct_;
};

}  // namespace declgen
