/*
 * Updates the fact stores together with the per-name entries that the queries read. Dom facts keep
 * their index for good, and the facts of one name are chained through those indices. at() may
 * reallocate the entries, so an Entry reference holds only until the next call that grows them.
 */
#include "store/facts.h"

#include <algorithm>

namespace declgen {

void FactDb::grow(std::size_t id) {
  // New entries start with no dom facts and no flags; the 64 spare ones save a resize for each new
  // name.
  entries_.resize(std::max(symbols_.size() + 64, id + 1));
}

void FactDb::add_dom(Name name, const Righthand* body, DomOrigin origin) {
  // Reserved once for the likely count, so that the arena holds no outgrown copies.
  if (dom_links_.capacity() == 0) {
    dom_links_.reserve(symbols_.size() + 16);
    dom_sources_.reserve(symbols_.size() + 16);
  }
  const auto index = static_cast<std::uint32_t>(dom_links_.size());
  dom_links_.push_back({body, kNone});
  dom_sources_.push_back({name, origin});
  Entry& e = at(name);
  if (e.last_dom == kNone) {
    e.first_dom = index;
  } else {
    dom_links_[e.last_dom].next = index;
    declared_again_ = true;
  }
  e.last_dom = index;
}

std::optional<DomFact> FactDb::remove_first_alternatives_dom(Name name) {
  Entry& e = at(name);
  std::uint32_t before = kNone;
  // Only the chain changes: with 2, 5, 9 chained, removing 5 links 2 to 9, and dom_at(5) still
  // works.
  for (std::uint32_t i = e.first_dom; i != kNone; before = i, i = dom_links_[i].next) {
    if (dom_links_[i].body->kind != Righthand::alternatives) continue;
    const std::uint32_t next = dom_links_[i].next;
    (before == kNone ? e.first_dom : dom_links_[before].next) = next;
    if (e.last_dom == i) e.last_dom = before;
    return dom_at(i);
  }
  return std::nullopt;
}

void FactDb::add_refdom_last(Name name) {
  refdoms_.push_back(name);
  at(name).flags |= kRefdom;
}

void FactDb::add_refdom_first(Name name) {
  refdoms_.push_front(name);
  at(name).flags |= kRefdom;
}

bool FactDb::add_referred(Name name) {
  Entry& e = at(name);
  if ((e.flags & kReferred) != 0) return false;
  if (referred_.capacity() == 0) referred_.reserve(symbols_.size() + 16);
  e.flags |= kReferred;
  referred_.push_back(name);
  return true;
}

}  // namespace declgen
