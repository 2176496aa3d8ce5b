#include "store/facts.h"

namespace declgen {

FactDb::FactDb() = default;

void FactDb::clear_translation() {
  known_.clear();
  selectors_.clear();
  doms_.clear();
  owned_.clear();
  refdoms_.clear();
  refdom_count_.clear();
  cpreds_.clear();
  referred_.clear();
  referred_set_.clear();
  globstruct_.clear();
}

void FactDb::add_dom(Name name, const Righthand* body) {
  doms_[name].push_back(body);
}

const std::vector<const Righthand*>& FactDb::doms(Name name) const {
  static const std::vector<const Righthand*> none;
  const auto it = doms_.find(name);
  return it == doms_.end() ? none : it->second;
}

const Righthand* FactDb::first_dom(Name name) const {
  const auto& d = doms(name);
  return d.empty() ? nullptr : d.front();
}

const Righthand* FactDb::remove_first_alternatives_dom(Name name) {
  const auto it = doms_.find(name);
  if (it == doms_.end()) return nullptr;
  auto& v = it->second;
  for (auto b = v.begin(); b != v.end(); ++b) {
    if ((*b)->kind == Righthand::alternatives) {
      const Righthand* body = *b;
      v.erase(b);
      return body;
    }
  }
  return nullptr;
}

const Righthand* FactDb::own(Righthand body) {
  return &owned_.emplace_back(std::move(body));
}

void FactDb::add_refdom_last(Name name) {
  refdoms_.push_back(name);
  ++refdom_count_[name];
}

void FactDb::add_refdom_first(Name name) {
  refdoms_.push_front(name);
  ++refdom_count_[name];
}

bool FactDb::add_referred(Name name) {
  if (!referred_set_.insert(name).second) return false;
  referred_.push_back(name);
  return true;
}

const std::int16_t* FactDb::known_selector(Name name) const {
  const auto it = selectors_.find(name);
  return it != selectors_.end() && it->second.scope == scope_ ? &it->second.count : nullptr;
}

void FactDb::set_known_selector(Name name, std::int16_t count) {
  selectors_[name] = {scope_, count};
}

const std::int16_t* FactDb::known_globstruct(Name name) const {
  const auto it = globstruct_.find(name);
  return it == globstruct_.end() ? nullptr : &it->second;
}

}  // namespace declgen
