#include "store/facts.h"

namespace declgen {

const Righthand* FactDb::remove_first_alternatives_dom(Name name) {
  Entry& e = at(name);
  std::uint32_t before = kNone;
  for (std::uint32_t i = e.first_dom; i != kNone; before = i, i = dom_facts_[i].next) {
    if (dom_facts_[i].body->kind != Righthand::alternatives) continue;
    const std::uint32_t next = dom_facts_[i].next;
    (before == kNone ? e.first_dom : dom_facts_[before].next) = next;
    if (e.last_dom == i) e.last_dom = before;
    return dom_facts_[i].body;
  }
  return nullptr;
}

void FactDb::add_refdom_last(Name name) {
  refdoms_.push_back(name);
  at(name).flags |= kRefdom;
}

void FactDb::add_refdom_first(Name name) {
  refdoms_.push_front(name);
  at(name).flags |= kRefdom;
}

const std::int16_t* FactDb::known_globstruct(Name name) const {
  const Entry* e = find(name);
  return e != nullptr && (e->flags & kGlobstruct) != 0 ? &e->globstruct : nullptr;
}

void FactDb::set_known_globstruct(Name name, std::int16_t count) {
  Entry& e = at(name);
  e.flags |= kGlobstruct;
  e.globstruct = count;
}

}  // namespace declgen
