#include "store/assert.h"

#include <array>
#include <memory_resource>
#include <new>
#include <vector>

#include "front/standard.h"

namespace declgen {
namespace {

// The walks' stacks live in the arena of the facts.
using Stack = std::pmr::vector<Name>;

// Pushes the names `body` contains onto `stack` so that the first of them is on top.
void push_contained(const Righthand& body, bool bases, Stack& stack) {
  switch (body.kind) {
    case Righthand::listdom:
      stack.push_back(body.name);
      break;
    case Righthand::basisdom:
      if (bases) stack.push_back(body.name);
      break;
    case Righthand::alternatives:
      for (auto alt = body.alts.rbegin(); alt != body.alts.rend(); ++alt) {
        stack.insert(stack.end(), alt->args.rbegin(), alt->args.rend());
      }
      break;
  }
}

// Depth-first closure from the names on `stack` (the first on top), in pre-order of first
// reach, with an explicit stack. `mark` returns false for a name already marked (and then stops
// there); otherwise it marks the name, whose first declaration is walked next.
template <typename Mark>
void closure(const FactDb& db, bool bases, Stack& stack, Mark&& mark) {
  while (!stack.empty()) {
    const Name n = stack.back();
    stack.pop_back();
    if (!mark(n)) continue;
    if (const Righthand* body = db.first_dom(n)) push_contained(*body, bases, stack);
  }
}

void assert_domdef(FactDb& db, Names names, bool reference, const Righthand* body) {
  for (const Ident& n : names) {
    if (reference) db.add_refdom_last(n);
    db.add_dom(n, body, {n.offset, false});
  }
}

// A global predicate with a language clause becomes a cpred fact; one without, nothing.
void assert_globpred(FactDb& db, const GlobPred& g) {
  if (g.language.given) db.add_cpred({g.name, g.parms, g.flowpatterns, g.language.name, g.ext});
}

// The alternatives of the domain a database section declares: one per predicate.
Alternatives dba_alternatives(FactDb& db, std::span<const PredDef> dbadefs) {
  auto* alts = static_cast<Alternative*>(
      db.arena().allocate_bytes(dbadefs.size() * sizeof(Alternative), alignof(Alternative)));
  for (std::size_t i = 0; i < dbadefs.size(); ++i) {
    const PredDef& p = dbadefs[i];
    new (alts + i) Alternative{p.name.name, p.name.offset, p.parms.has_parms, p.parms.names};
  }
  return {alts, dbadefs.size()};
}

// Makes every name on `stack` (the first on top) and all it contains a reference domain, adding
// each in front of the refdom facts; a name that is one already stops the walk.
void mark_reference(FactDb& db, Stack& stack) {
  closure(db, false, stack, [&](Name n) {
    if (db.is_refdom(n)) return false;
    db.add_refdom_first(n);
    return true;
  });
}

}  // namespace

void assert_decls(const DeclSections& sections, FactDb& db) {
  for (const auto& s : sections) {
    switch (s.kind) {
      case DeclSection::domdecl:
        for (const auto& d : s.domdefs) assert_domdef(db, d.names, d.reference, &d.body);
        break;
      case DeclSection::globpreddecl:
        for (const auto& g : s.globpreds) assert_globpred(db, g);
        break;
      case DeclSection::preddecl:
        break;
      case DeclSection::dbadecl1:
      case DeclSection::dbadecl: {
        // A database section declares a domain of its own.
        Righthand body;
        body.kind = Righthand::alternatives;
        body.alts = dba_alternatives(db, s.preddefs);
        const Righthand* b = db.arena().make(body);
        if (s.kind == DeclSection::dbadecl1) {
          db.add_dom(s.dbname, b, {s.dbname.offset, false});
        } else {
          db.add_dom(db.name("dbasedom"), b, {s.offset, true});
        }
        break;
      }
    }
  }
}

void propagate_references(FactDb& db) {
  // Only the refdom facts of the declarations are walked here: the ones the walk adds go to the
  // front of the sequence.
  const Stack declared(db.refdoms().begin(), db.refdoms().end(), &db.arena());
  // A name declared as a reference domain more than once is walked once: walking its bodies
  // again would find every contained name marked already and add nothing.
  std::pmr::vector<bool> walked(&db.arena());
  Stack stack(&db.arena());
  for (const Name d : declared) {
    if (d.id() < walked.size() && walked[d.id()]) continue;
    if (d.id() >= walked.size()) walked.resize(d.id() + 1);
    walked[d.id()] = true;
    for (const DomFact& f : db.doms(d)) {
      push_contained(*f.body, false, stack);
      mark_reference(db, stack);
    }
  }
}

void collect_referred(FactDb& db) {
  Stack stack(&db.arena());
  for (const auto& p : db.cpreds()) {
    if (!p.parms.has_parms) continue;
    stack.assign(p.parms.names.rbegin(), p.parms.names.rend());
    closure(db, true, stack, [&](Name n) { return db.add_referred(n); });
  }
}

namespace {

// Adds dom(name, alternatives(alts)) after all dom facts.
void add_alternatives_dom(FactDb& db, Name name, std::span<const Alternative> alts,
                          DomOrigin origin = {}) {
  Righthand body;
  body.kind = Righthand::alternatives;
  body.alts = db.arena().copy(alts);
  db.add_dom(name, db.arena().make(body), origin);
}

Alternative atom(FactDb& db, std::string_view functor) {
  return {db.name(functor), kNoOffset, false, {}};
}

}  // namespace

void settle_standard_domains(FactDb& db) {
  if (const Name reg = db.name(standard(Std::reg).name); db.is_referred(reg)) {
    std::array<Ident, 8> integers;
    integers.fill({db.name(standard(Std::integer).name), kNoOffset});
    const Alternative alt{reg, kNoOffset, true, db.arena().copy(std::span<const Ident>(integers))};
    add_alternatives_dom(db, reg, std::span<const Alternative>(&alt, 1));
  }
  if (const Name file = db.name(standard(Std::file).name); db.is_referred(file)) {
    if (const std::optional<DomFact> removed = db.remove_first_alternatives_dom(file)) {
      const DomFact& declared = *removed;
      std::pmr::vector<Alternative> alts(&db.arena());
      for (const auto f : kStandardFiles) alts.push_back(atom(db, f));
      alts.insert(alts.end(), declared.body->alts.begin(), declared.body->alts.end());
      add_alternatives_dom(db, file, alts, declared.origin);
    }
  }
  if (const Name place = db.name(standard(Std::place).name); db.is_referred(place)) {
    const std::array<Alternative, 3> alts = {atom(db, "in_memory"), atom(db, "in_ems"),
                                             atom(db, "in_file")};
    add_alternatives_dom(db, place, alts);
  }
}

}  // namespace declgen
