#include "front/parser.h"

#include <array>
#include <string_view>

namespace declgen {
namespace {

constexpr std::array<std::string_view, 6> kBasicNames = {"integer", "string", "char",
                                                         "symbol",  "real",   "ref"};

// A list under construction: its elements are collected on a scratch stack shared by all lists of
// the element type, and copied into the arena when the list is complete.
template <typename T>
class ListBuilder {
 public:
  explicit ListBuilder(std::pmr::vector<T>& scratch) : scratch_(scratch), base_(scratch.size()) {}
  ~ListBuilder() { scratch_.resize(base_); }
  ListBuilder(const ListBuilder&) = delete;
  ListBuilder& operator=(const ListBuilder&) = delete;

  void push(const T& item) { scratch_.push_back(item); }
  std::size_t size() const { return scratch_.size() - base_; }
  std::span<const T> done(Arena& arena) const {
    return arena.copy(std::span<const T>(scratch_.data() + base_, size()));
  }

 private:
  std::pmr::vector<T>& scratch_;
  std::size_t base_;
};

// Recursive descent over the token vector. Every rule works from the index `at_`; a rule that
// fails leaves `at_` where it found it. Lists are collected by loops, so the depth of the C++ call
// stack does not grow with the input.
class Parser {
 public:
  Parser(const Tokens& tokens, ErrorRecord& errors, Arena& arena)
      : toks_(tokens),
        tok_(tokens.begin()),
        count_(tokens.size()),
        errors_(errors),
        arena_(arena),
        sections_(&arena),
        domdefs_(&arena),
        alts_(&arena),
        names_(&arena),
        preddefs_(&arena),
        globpreds_(&arena),
        flowpatterns_(&arena) {}

  std::optional<DeclSections> parse() {
    ListBuilder<DeclSection> sections(sections_);
    while (declsection(sections)) {
    }
    if (at_ == count_) return sections.done(arena_);
    errors_.record_error("Syntax error", tok_[at_].pos);
    return std::nullopt;
  }

 private:
  const Token* peek() const { return at_ < count_ ? &tok_[at_] : nullptr; }
  bool next_is(Kind kind) const { return at_ < count_ && tok_[at_].kind == kind; }
  bool accept(Kind kind) {
    if (!next_is(kind)) return false;
    ++at_;
    return true;
  }

  bool expect(Kind kind) {
    if (accept(kind)) return true;
    if (const Token* t = peek()) errors_.record_error(expected_message(kind), t->pos);
    return false;
  }

  Name take_name() { return toks_.name(tok_[at_++]); }

  bool expect_id(Name& out) {
    if (next_is(Kind::id)) {
      out = take_name();
      return true;
    }
    if (const Token* t = peek()) errors_.record_error(expected_message(Kind::id), t->pos);
    return false;
  }

  bool expect_str(std::string_view& out) {
    if (next_is(Kind::str)) {
      out = toks_.text(tok_[at_++]);
      return true;
    }
    if (const Token* t = peek()) errors_.record_error(expected_message(Kind::str), t->pos);
    return false;
  }

  bool syntax_error(std::string_view message) {
    if (const Token* t = peek()) errors_.record_error(message, t->pos);
    return false;
  }

  // declsection, appended to `out` on success.
  bool declsection(ListBuilder<DeclSection>& out) {
    const Token* t = peek();
    if (t == nullptr) return false;
    const std::size_t start = at_;
    DeclSection s;
    switch (t->kind) {
      case Kind::global_:
        ++at_;
        if (expect(Kind::domains_)) {
          s.kind = DeclSection::domdecl;
          s.domdefs = domdefs();
        } else if (expect(Kind::predicates_)) {
          s.kind = DeclSection::globpreddecl;
          s.globpreds = globpreds();
        } else if (!database_rest(s, true)) {
          at_ = start;
          return false;
        }
        break;
      case Kind::domains_:
        ++at_;
        s.kind = DeclSection::domdecl;
        s.domdefs = domdefs();
        break;
      case Kind::predicates_:
        ++at_;
        s.kind = DeclSection::preddecl;
        s.preddefs = preddefs();
        break;
      case Kind::database_:
        ++at_;
        database_rest(s, false);
        break;
      default:
        return syntax_error("Syntax error in declsection");
    }
    out.push(s);
    return true;
  }

  // The database section after "database" (or, with `keyword`, after "global", with the
  // "database" still to come): "- name" and the predicates, or the predicates alone.
  bool database_rest(DeclSection& s, bool keyword) {
    const std::size_t start = at_;
    if ((!keyword || expect(Kind::database_)) && expect(Kind::minus) && expect_id(s.dbname)) {
      s.kind = DeclSection::dbadecl1;
      s.preddefs = preddefs();
      return true;
    }
    at_ = start;
    if (!keyword || expect(Kind::database_)) {
      s.kind = DeclSection::dbadecl;
      s.preddefs = preddefs();
      return true;
    }
    return false;
  }

  std::span<const DomDef> domdefs() {
    ListBuilder<DomDef> out(domdefs_);
    for (;;) {
      const std::size_t start = at_;
      DomDef d;
      if (namelist(d.names) && expect(Kind::equal)) {
        d.reference = accept(Kind::reference_);
        if (righthand(d.body)) {
          out.push(d);
          continue;
        }
      }
      at_ = start;
      return out.done(arena_);
    }
  }

  bool namelist(Names& out) {
    const std::size_t start = at_;
    ListBuilder<Name> names(names_);
    do {
      Name n;
      if (!name(n)) {
        at_ = start;
        return false;
      }
      names.push(n);
    } while (accept(Kind::comma));
    out = names.done(arena_);
    return true;
  }

  bool name(Name& out) {
    if (next_is(Kind::id)) {
      out = take_name();
      return true;
    }
    return syntax_error("Syntax error in name");
  }

  bool righthand(Righthand& out) {
    const std::size_t start = at_;
    // a. element name followed by "*" or "+".
    if (next_is(Kind::id)) {
      const Name n = take_name();
      if (accept(Kind::asterisk) || accept(Kind::plus)) {
        out.kind = Righthand::listdom;
        out.name = n;
        return true;
      }
      syntax_error("Syntax error in righthand1");
      at_ = start;
    }
    // b. a standard domain name, when a token follows that is neither "(" nor ";".
    if (next_is(Kind::id) && at_ + 1 < count_) {
      const Kind after = tok_[at_ + 1].kind;
      if (after != Kind::lpar && after != Kind::or_) {
        for (const auto basic : kBasicNames) {
          if (toks_.text(tok_[at_]) == basic) {
            const Name n = take_name();
            out.kind = Righthand::basisdom;
            out.name = n;
            return true;
          }
        }
      }
    }
    // c. alternatives.
    if (d_alternatives(out.alts)) {
      out.kind = Righthand::alternatives;
      return true;
    }
    return syntax_error("Syntax error in righthand");
  }

  bool d_alternatives(Alternatives& out) {
    const std::size_t start = at_;
    ListBuilder<Alternative> alts(alts_);
    do {
      Alternative a;
      if (!d_alternative(a)) {
        at_ = start;
        return false;
      }
      alts.push(a);
    } while (accept(Kind::or_));
    out = alts.done(arena_);
    return true;
  }

  bool d_alternative(Alternative& out) {
    if (!next_is(Kind::id)) return syntax_error("Syntax error in d_alternative");
    out.functor = take_name();
    const std::size_t start = at_;
    if (accept(Kind::lpar)) {
      if (namelist(out.args) && expect(Kind::rpar)) {
        out.is_cmp = true;
        return true;
      }
      out.args = {};
      at_ = start + 1;
      if (expect(Kind::rpar)) return true;
      at_ = start;
    }
    return true;
  }

  std::span<const PredDef> preddefs() {
    ListBuilder<PredDef> out(preddefs_);
    for (;;) {
      const std::size_t start = at_;
      PredDef p;
      p.mode = mode();
      if (!expect_id(p.name)) {
        at_ = start;
        return out.done(arena_);
      }
      parmspec(p.parms);
      out.push(p);
    }
  }

  std::span<const GlobPred> globpreds() {
    ListBuilder<GlobPred> out(globpreds_);
    for (;;) {
      const std::size_t start = at_;
      GlobPred g;
      g.mode = mode();
      if (!expect_id(g.name)) {
        at_ = start;
        return out.done(arena_);
      }
      const std::size_t rest = at_;
      parmspec(g.parms);
      if (expect(Kind::minus)) {
        g.flowpatterns = flowpatterns();
      } else {
        at_ = rest;
        g.nullarg = true;
        g.parms = {};
      }
      language(g.language);
      extspec(g.ext);
      out.push(g);
    }
  }

  Mode mode() {
    if (accept(Kind::determ_)) return Mode::determ;
    if (accept(Kind::nondeterm_)) return Mode::nondeterm;
    return Mode::none;
  }

  void parmspec(ParmSpec& out) {
    const std::size_t start = at_;
    if (accept(Kind::lpar)) {
      const Names names = parmnames();
      if (expect(Kind::rpar)) {
        // An optional "," or "." after the list belongs to the declaration.
        const std::size_t closed = at_;
        if (!expect(Kind::comma)) {
          at_ = closed;
          if (!expect(Kind::period)) at_ = closed;
        }
        out.has_parms = true;
        out.names = names;
        return;
      }
    }
    at_ = start;
    out = {};
  }

  // Zero or more names separated by commas, a trailing comma allowed.
  Names parmnames() {
    ListBuilder<Name> names(names_);
    Name n;
    while (name(n)) {
      names.push(n);
      if (!accept(Kind::comma)) break;
    }
    return names.done(arena_);
  }

  FlowPatterns flowpatterns() {
    ListBuilder<Flows> out(flowpatterns_);
    for (;;) {
      Flows f;
      if (!flowpattern(f)) break;
      out.push(f);
      if (!accept(Kind::comma) && !next_is(Kind::lpar)) break;
    }
    return out.done(arena_);
  }

  bool flowpattern(Flows& out) {
    if (!next_is(Kind::lpar)) return syntax_error("Syntax error in flowpattern");
    const std::size_t start = at_++;
    // Zero or more flows separated by commas, a trailing comma allowed.
    ListBuilder<Name> flows(names_);
    Name flow;
    while (flowpat(flow)) {
      flows.push(flow);
      if (!accept(Kind::comma)) break;
    }
    if (expect(Kind::rpar)) {
      out = flows.done(arena_);
      return true;
    }
    at_ = start;
    return false;
  }

  bool flowpat(Name& out) {
    if (next_is(Kind::id)) {
      out = take_name();
      return true;
    }
    return syntax_error("Syntax error in flowpat");
  }

  void language(Language& out) {
    const std::size_t start = at_;
    if (accept(Kind::language_)) {
      if (expect_id(out.name)) {
        out.given = true;
        return;
      }
      at_ = start;
    }
    out.given = false;
  }

  void extspec(ExtSpec& out) {
    const std::size_t start = at_;
    if (accept(Kind::as_)) {
      if (expect_str(out.text)) {
        out.given = true;
        return;
      }
      at_ = start;
    }
    out.given = false;
  }

  const Tokens& toks_;
  // The list, which does not change while it is parsed.
  const Token* const tok_;
  const std::size_t count_;
  ErrorRecord& errors_;
  Arena& arena_;
  std::size_t at_ = 0;
  // The scratch stacks of the lists under construction. They grow in the arena, which keeps the
  // memory they grew out of: at most as much again as they came to hold.
  std::pmr::vector<DeclSection> sections_;
  std::pmr::vector<DomDef> domdefs_;
  std::pmr::vector<Alternative> alts_;
  std::pmr::vector<Name> names_;
  std::pmr::vector<PredDef> preddefs_;
  std::pmr::vector<GlobPred> globpreds_;
  std::pmr::vector<Flows> flowpatterns_;
};

}  // namespace

std::optional<DeclSections> parse(const Tokens& tokens, ErrorRecord& errors, Arena& arena) {
  return Parser(tokens, errors, arena).parse();
}

}  // namespace declgen
