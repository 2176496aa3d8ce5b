#include "store/checks.h"

#include <string>
#include <vector>

#include "front/standard.h"

namespace declgen {
namespace {

std::string quoted(std::string_view text) {
  std::string q = "'";
  q += text;
  q += '\'';
  return q;
}

// Every name that stands for a domain where a declaration uses it.
template <typename F>
void for_each_body_use(const Righthand& body, F&& f) {
  switch (body.kind) {
    case Righthand::listdom:
    case Righthand::basisdom:
      f(body.name);
      break;
    case Righthand::alternatives:
      for (const Alternative& a : body.alts) {
        for (const Ident& arg : a.args) f(arg);
      }
      break;
  }
}

template <typename F>
void for_each_use(const DeclSections& sections, F&& f) {
  for (const DeclSection& s : sections) {
    for (const DomDef& d : s.domdefs) for_each_body_use(d.body, f);
    for (const PredDef& p : s.preddefs) {
      for (const Ident& n : p.parms.names) f(n);
    }
    for (const GlobPred& g : s.globpreds) {
      for (const Ident& n : g.parms.names) f(n);
    }
  }
}

bool declared_or_standard(const FactDb& db, std::uint32_t id) {
  return db.has_dom_numbered(id) || find_standard(db.name_numbered(id).text()) != nullptr;
}

void check_undeclared(const DeclSections& sections, const DomainUses& uses, const FactDb& db,
                      Diagnostics& out) {
  // Most sources declare every domain they use: then the uses need not be found.
  bool all_known = true;
  for (std::uint32_t id = 0; id < uses.size() && all_known; ++id) {
    all_known = uses[id] == 0 || declared_or_standard(db, id);
  }
  if (all_known) return;
  // By name number: 0 not yet looked at, 1 declared or standard, 2 neither.
  std::vector<std::uint8_t> known(db.name_count(), 0);
  for_each_use(sections, [&](const Ident& n) {
    std::uint8_t& k = known[n.name.id()];
    if (k == 0) k = declared_or_standard(db, n.name.id()) ? 1 : 2;
    if (k == 1) return;
    out.warning(
        Warning::undeclared_domain, n.offset,
        quoted(n.text()) + " is used as a domain, but is neither declared nor a standard domain",
        std::string(n.text()));
  });
}

void check_declared_twice(const FactDb& db, Diagnostics& out) {
  // By name number: the first dom fact of the name that the source made.
  std::vector<std::uint32_t> first(db.any_name_declared_again() ? db.name_count() : 0, kNoOffset);
  for (std::uint32_t i = 0; i < db.dom_count() && db.any_name_declared_again(); ++i) {
    const DomFact f = db.dom_at(i);
    if (f.origin.offset == kNoOffset) continue;
    std::uint32_t& at = first[f.name.id()];
    if (at == kNoOffset) {
      at = i;
      continue;
    }
    const DomFact earlier = db.dom_at(at);
    // The file declaration that the standard files are put in front of is made again with its
    // origin.
    if (earlier.origin.offset == f.origin.offset) continue;
    const std::string name(f.name.text());
    out.warning(Warning::duplicate_domain, f.origin.offset,
                f.origin.keyword ? "'database' declares the domain " + name + " again"
                                 : quoted(name) + " declared again as a domain");
    out.note(earlier.origin.offset, earlier.origin.keyword
                                        ? "'database' first declares the domain " + name + " here"
                                        : quoted(name) + " first declared here");
  }
  // The standard compound domains reg and place that a predicate reaches are declared by
  // NAME.C itself, beside a declaration of the source.
  for (const Std s : {Std::reg, Std::place}) {
    const Name n = db.find_name(standard(s).name);
    if (!db.is_referred(n)) continue;
    for (const DomFact& f : db.doms(n)) {
      if (f.origin.offset == kNoOffset) continue;
      const std::string name(standard(s).name);
      out.warning(Warning::duplicate_domain, f.origin.offset,
                  f.origin.keyword
                      ? "'database' declares the standard domain " + name +
                            ", which the C file declares too"
                      : quoted(name) + " is a standard domain, which the C file declares too");
    }
  }
}

// A field or parameter of the domain file is written with the type FILE, which NAME.C defines
// only from a declaration of file.
void check_file(const FactDb& db, Diagnostics& out) {
  const Name file = db.find_name(standard(Std::file).name);
  if (!db.is_referred(file) || db.first_dom(file) != nullptr) return;
  const auto use = [&](const Ident& n) {
    if (n.name != file) return;
    out.warning(Warning::file_domain, n.offset,
                "'file' is used, but no file domain is declared: the C file names the type FILE "
                "and does not define it");
  };
  for (const Name d : db.referred()) {
    for (const DomFact& f : db.doms(d)) {
      if (f.body->kind != Righthand::basisdom) for_each_body_use(*f.body, use);
    }
  }
  for (const CPred& p : db.cpreds()) {
    if (!has_prototypes(p.language) || p.flowpatterns.empty()) continue;
    for (const Ident& n : p.parms.names) use(n);
  }
}

}  // namespace

void check_declarations(const DeclSections& sections, const DomainUses& uses, const FactDb& db,
                        Diagnostics& out) {
  check_undeclared(sections, uses, db, out);
  check_declared_twice(db, out);
  check_file(db, out);
}

}  // namespace declgen
