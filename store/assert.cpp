#include "store/assert.h"

#include <vector>

namespace declgen {
namespace {

// Calls `visit` for every domain name a body contains: list element, synonym base (when
// `bases`) and the arguments of the alternatives, in order.
template <typename Visit>
void for_each_contained(const Righthand& body, bool bases, Visit&& visit) {
  switch (body.kind) {
    case Righthand::listdom:
      visit(body.name);
      break;
    case Righthand::basisdom:
      if (bases) visit(body.name);
      break;
    case Righthand::alternatives:
      for (const auto& alt : body.alts) {
        for (const Name arg : alt.args) visit(arg);
      }
      break;
  }
}

// Depth-first closure from `roots` in pre-order of first reach, with an explicit stack. `mark`
// returns false for a name already marked (and then stops there); otherwise it marks the name,
// whose first declaration is walked next.
template <typename Mark>
void closure(FactDb& db, Names roots, bool bases, Mark&& mark) {
  std::pmr::vector<Name> stack(roots.rbegin(), roots.rend(), &db.arena());
  std::pmr::vector<Name> children(&db.arena());
  while (!stack.empty()) {
    const Name n = stack.back();
    stack.pop_back();
    if (!mark(n)) continue;
    const Righthand* body = db.first_dom(n);
    if (body == nullptr) continue;
    children.clear();
    for_each_contained(*body, bases, [&](Name c) { children.push_back(c); });
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
}

void assert_domdef(FactDb& db, Names names, bool reference, const Righthand* body) {
  for (const Name n : names) {
    if (reference) db.add_refdom_last(n);
    db.add_dom(n, body);
  }
}

}  // namespace

void assert_decls(const DeclSections& sections, FactDb& db) {
  for (const auto& s : sections) {
    switch (s.kind) {
      case DeclSection::domdecl:
        for (const auto& d : s.domdefs) assert_domdef(db, d.names, d.reference, &d.body);
        break;
      case DeclSection::globpreddecl:
        for (const auto& g : s.globpreds) {
          if (g.language.given) {
            db.add_cpred({g.name, g.parms, g.flowpatterns, g.language.name, g.ext});
          }
        }
        break;
      case DeclSection::preddecl:
        break;
      case DeclSection::dbadecl1:
      case DeclSection::dbadecl: {
        // The predicates of a database section are the alternatives of a domain of its own.
        std::vector<Alternative> alts;
        alts.reserve(s.preddefs.size());
        for (const auto& p : s.preddefs) alts.push_back({p.parms.has_parms, p.name, p.parms.names});
        Righthand body;
        body.kind = Righthand::alternatives;
        body.alts = db.arena().copy(std::span<const Alternative>(alts));
        const Name n = s.kind == DeclSection::dbadecl1 ? s.dbname : db.name("dbasedom");
        assert_domdef(db, Names(&n, 1), false, db.arena().make(body));
        break;
      }
    }
  }
}

void propagate_references(FactDb& db) {
  // Only the refdom facts of the declarations are walked here: the ones the walk adds go to the
  // front of the sequence.
  const std::vector<Name> declared(db.refdoms().begin(), db.refdoms().end());
  // A name declared as a reference domain more than once is walked once: walking its bodies
  // again would find every contained name marked already and add nothing.
  std::vector<bool> walked;
  std::vector<Name> contained;
  for (const Name d : declared) {
    if (d.id < walked.size() && walked[d.id]) continue;
    if (d.id >= walked.size()) walked.resize(d.id + 1);
    walked[d.id] = true;
    for (const Righthand* body : db.doms(d)) {
      contained.clear();
      for_each_contained(*body, false, [&](Name c) { contained.push_back(c); });
      closure(db, contained, false, [&](Name n) {
        if (db.is_refdom(n)) return false;
        db.add_refdom_first(n);
        return true;
      });
    }
  }
}

void collect_referred(FactDb& db) {
  for (const auto& p : db.cpreds()) {
    if (!p.parms.has_parms) continue;
    closure(db, p.parms.names, true, [&](Name n) { return db.add_referred(n); });
  }
}

}  // namespace declgen
