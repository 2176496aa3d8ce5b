#include "store/checks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/edits.h"
#include "front/diagnostic.h"
#include "front/standard.h"

namespace declgen {
namespace {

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

// A declaration of the source that a name token makes (not the dbasedom of a keyword).
bool declared_by_name(const DomFact& f) {
  return f.origin.offset != kNoOffset && !f.origin.keyword;
}

// The domain that a name used and not declared most likely means: a declared or standard domain
// within two edits of it; the fewest edits first, then a declared domain before a standard one,
// then the first declared. The declared names are gathered once, when a first name needs them.
class Suggestions {
 public:
  explicit Suggestions(const FactDb& db) : db_(db) {}

  struct Found {
    std::string_view name;             // empty when nothing is near enough
    std::uint32_t offset = kNoOffset;  // of its first declaration; kNoOffset: a standard one
  };

  Found near(std::string_view used) {
    if (!gathered_) gather();
    const std::uint64_t bins = byte_bins(used);
    Found best;
    std::size_t best_edits = kEdits + 1;
    // In the order of the ties: a later candidate wins only with fewer edits, so one edit away
    // (none is no candidate: the name is not declared) ends the search.
    for (const Candidate& c : candidates_) {
      if (!bins_within(bins, c.bins, best_edits - 1)) continue;
      const std::size_t edits = edit_distance(used, c.name, best_edits - 1);
      if (edits >= best_edits) continue;
      best_edits = edits;
      best = {c.name, c.offset};
      if (edits <= 1) break;
    }
    return best;
  }

 private:
  static constexpr std::size_t kEdits = 2;

  struct Candidate {
    std::string_view name;
    std::uint32_t offset;  // kNoOffset for a standard domain
    std::uint64_t bins;
  };

  // The declared domains in the order of their first declarations, then the standard ones.
  void gather() {
    gathered_ = true;
    std::vector<bool> seen(db_.name_count(), false);
    for (std::size_t i = 0; i < db_.dom_count(); ++i) {
      const DomFact f = db_.dom_at(i);
      if (!declared_by_name(f) || seen[f.name.id()]) continue;
      seen[f.name.id()] = true;
      candidates_.push_back({f.name.text(), f.origin.offset, byte_bins(f.name.text())});
    }
    for (const auto& d : kStandardDomains) {
      candidates_.push_back({d.name, kNoOffset, byte_bins(d.name)});
    }
  }

  const FactDb& db_;
  bool gathered_ = false;
  std::vector<Candidate> candidates_;
};

void check_undeclared(const DeclSections& sections, const FactDb& db, Diagnostics& out) {
  // By name number: 0 not yet looked at, 1 declared or standard, 2 neither. The suggestion for
  // a name of the third kind is looked for once, when the name is first met; their table is
  // made only then, as most sources declare every domain they use.
  std::vector<std::uint8_t> known(db.name_count(), 0);
  std::vector<Suggestions::Found> suggested;
  Suggestions suggestions(db);
  for_each_use(sections, [&](const Ident& n) {
    std::uint8_t& k = known[n.name.id()];
    if (k == 0) {
      k = declared_or_standard(db, n.name.id()) ? 1 : 2;
      if (k == 2) {
        if (suggested.empty()) suggested.resize(db.name_count());
        suggested[n.name.id()] = suggestions.near(n.text());
      }
    }
    if (k == 1) return;
    const Suggestions::Found& s = suggested[n.name.id()];
    std::string message =
        quoted(n.text()) + " is used as a domain, but is neither declared nor a standard domain";
    if (!s.name.empty() && s.offset == kNoOffset) {
      message += "; did you mean the standard domain " + quoted(s.name) + "?";
    }
    if (out.warning(Warning::undeclared_domain, n.offset, std::move(message),
                    std::string(n.text())) &&
        !s.name.empty() && s.offset != kNoOffset) {
      out.note(s.offset, "did you mean " + quoted(s.name) + "?");
    }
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

std::string joined(Names names) {
  std::string s;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) s += ',';
    s += names[i].text();
  }
  return s;
}

// Whether `word` is within two edits of "language".
bool like_language(std::string_view word) {
  return edit_distance(word, "language", 2) <= 2;
}

// The bytes before `offset` on its line, blanks and tabs left out, end with `c`.
bool after_on_line(std::string_view text, std::uint32_t offset, char c) {
  std::size_t i = offset;
  while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t')) --i;
  return i > 0 && text[i - 1] == c;
}

// Whether only blanks and tabs stand between `from` and `to` (both on one line).
bool same_line(std::string_view text, std::size_t from, std::size_t to) {
  return from <= to && text.substr(from, to - from).find_first_not_of(" \t") == std::string::npos;
}

// "area(real, real) - (i,o) languag c": the misspelt keyword and its language are read as two
// more predicates without arguments, and no prototype is written. A predicate without
// arguments right after the ")" of a flow pattern or a parameter list, on the same line, named
// like "language" or like a language, is most likely that.
void check_language_typos(const DeclSections& sections, std::string_view text, Diagnostics& out) {
  if (!out.enabled(Warning::language_typo)) return;
  for (const DeclSection& s : sections) {
    for (std::size_t i = 0; i < s.globpreds.size(); ++i) {
      const GlobPred& g = s.globpreds[i];
      if (!g.nullarg || !after_on_line(text, g.name.offset, ')')) continue;
      const bool keyword = like_language(g.name.text());
      if (!keyword && g.name != "c" && g.name != "pascal") continue;
      std::string meant = "language c";
      if (!keyword) {
        meant = "language " + std::string(g.name.text());
      } else if (i + 1 < s.globpreds.size()) {
        // The language itself: the next predicate, if it stands on the same line.
        const GlobPred& next = s.globpreds[i + 1];
        if (next.nullarg && same_line(text, g.name.offset + g.name.size(), next.name.offset)) {
          meant = "language " + std::string(next.name.text());
        }
      }
      out.warning(Warning::language_typo, g.name.offset,
                  quoted(g.name.text()) +
                      " is read as a predicate without arguments: did you mean '" + meant + "'?");
    }
  }
}

// The languages of the dialect: c and pascal, which NAME.C writes prototypes for, and asm and
// fortran, which by design get none.
void check_languages(const DeclSections& sections, Diagnostics& out) {
  if (!out.enabled(Warning::unknown_language)) return;
  for (const DeclSection& s : sections) {
    for (const GlobPred& g : s.globpreds) {
      if (!g.language.given) continue;
      const Ident& l = g.language.name;
      if (l == "c" || l == "pascal" || l == "asm" || l == "fortran") continue;
      out.warning(Warning::unknown_language, l.offset,
                  quoted(l.text()) +
                      " is no language of the dialect: no prototype is written "
                      "for language " +
                      quoted(l.text()));
    }
  }
}

// "pending = reference qty": a right-hand side of one name is a functor without arguments,
// unless it is a list or a synonym of a standard domain, and the synonym needs a token after it.
// Said where the name is a domain of the source, or a standard one at the very end of the text.
void check_functors_not_domains(const DeclSections& sections, const FactDb& db,
                                std::string_view text, std::uint32_t last_token, Diagnostics& out) {
  if (!out.enabled(Warning::functor_not_domain)) return;
  for (const DeclSection& s : sections) {
    for (const DomDef& d : s.domdefs) {
      const Righthand& h = d.body;
      if (h.kind != Righthand::alternatives || h.alts.size() != 1 || h.alts[0].is_cmp) continue;
      const Ident f = h.alts[0].functor_ident();
      // "b()" says what it means.
      const std::size_t after = text.find_first_not_of(" \t\r\n", f.offset + f.size());
      if (after != std::string_view::npos && text[after] == '(') continue;
      const std::string name(f.text());
      // "tree = tree" declares nothing a synonym could mean.
      if (std::any_of(d.names.begin(), d.names.end(), [&](const Ident& n) { return n == name; })) {
        continue;
      }
      std::uint32_t declared = kNoOffset;
      for (const DomFact& fact : db.doms(f.name)) {
        if (declared_by_name(fact)) {
          declared = fact.origin.offset;
          break;
        }
      }
      const StandardDomain* standard = find_standard(name);
      const bool at_end = f.offset == last_token && standard != nullptr && standard->synonym_base;
      if (declared == kNoOffset && !at_end) continue;
      if (!out.warning(Warning::functor_not_domain, f.offset,
                       quoted(name) +
                           " is read as a functor without arguments, not as the domain " + name)) {
        continue;
      }
      if (at_end) {
        out.note(f.offset, quoted(name) +
                               " stands for the standard domain only when another token follows "
                               "it, and here the text ends: put this declaration before another "
                               "declaration or section");
      } else {
        out.note(declared, quoted(name) +
                               " is declared here; one domain is no synonym of another declared "
                               "one: write its right-hand side again, or declare both names in "
                               "one declaration, as in '" +
                               name + ", " + std::string(d.names[0].text()) + " = ...'");
      }
    }
  }
}

}  // namespace

void check_passed_over(const DeclSections& sections, const FactDb& db, std::string_view text,
                       std::uint32_t last_token, Diagnostics& out) {
  check_language_typos(sections, text, out);
  check_languages(sections, out);
  check_functors_not_domains(sections, db, text, last_token, out);
}

void check_declarations(const DeclSections& sections, const FactDb& db, Diagnostics& out) {
  check_undeclared(sections, db, out);
  check_declared_twice(db, out);
  check_file(db, out);
}

// Every flow pattern of a c or pascal predicate with a parameter list must give one flow, i or
// o, per parameter; the prototypes could not be written otherwise. The first that does not is
// the error, at the "(" that opens it.
bool check_flow_patterns(const FactDb& db, Diagnostics& diagnostics) {
  for (const auto& p : db.cpreds()) {
    if (!has_prototypes(p.language) || !p.parms.has_parms) continue;
    const Names& domains = p.parms.names;
    for (const FlowPattern& pattern : p.flowpatterns) {
      const Flows& flows = pattern.flows;
      const bool fits = flows.size() == domains.size() &&
                        std::all_of(flows.begin(), flows.end(),
                                    [](const Ident& f) { return f == "i" || f == "o"; });
      if (fits) continue;
      diagnostics.error(pattern.offset,
                        "flow pattern (" + joined(flows) + ") does not fit predicate " +
                            std::string(p.name.text()) + "(" + joined(domains) + ")");
      return false;
    }
  }
  return true;
}

}  // namespace declgen
