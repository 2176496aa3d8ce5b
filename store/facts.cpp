#include "store/facts.h"

#include <algorithm>

namespace declgen {

void FactDb::clear_translation() {
  entries_.clear();
  refdoms_.clear();
  cpreds_.clear();
  referred_.clear();
  arena_.clear();
  scope_ = 1;
}

void FactDb::add_dom(Name name, const Righthand* body) {
  at(name).doms.push_back(body);
}

std::span<const Righthand* const> FactDb::doms(Name name) const {
  const Entry* e = find(name);
  if (e == nullptr) return {};
  return e->doms;
}

const Righthand* FactDb::first_dom(Name name) const {
  const Entry* e = find(name);
  return e == nullptr || e->doms.empty() ? nullptr : e->doms.front();
}

const Righthand* FactDb::remove_first_alternatives_dom(Name name) {
  auto& v = at(name).doms;
  const auto it = std::find_if(
      v.begin(), v.end(), [](const Righthand* b) { return b->kind == Righthand::alternatives; });
  if (it == v.end()) return nullptr;
  const Righthand* body = *it;
  v.erase(it);
  return body;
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
  e.flags |= kReferred;
  referred_.push_back(name);
  return true;
}

const std::int16_t* FactDb::known_selector(Name name) const {
  const Entry* e = find(name);
  return e != nullptr && e->selector_scope == scope_ ? &e->selector : nullptr;
}

void FactDb::set_known_selector(Name name, std::int16_t count) {
  Entry& e = at(name);
  e.selector_scope = scope_;
  e.selector = count;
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
