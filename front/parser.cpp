#include "front/parser.h"

#include <array>
#include <cstring>
#include <string_view>

#include "front/standard.h"

namespace declgen {
namespace {

constexpr SyntaxMessage kSyntaxError = same_message("Syntax error");
constexpr SyntaxMessage kInDeclsection = same_message("Syntax error in declsection");
constexpr SyntaxMessage kInName = same_message("Syntax error in name");
constexpr SyntaxMessage kInRighthand = same_message("Syntax error in righthand");
constexpr SyntaxMessage kInRighthand1 = same_message("Syntax error in righthand1");
constexpr SyntaxMessage kInDAlternative = same_message("Syntax error in d_alternative");
constexpr SyntaxMessage kInFlowpattern = same_message("Syntax error in flowpattern");
constexpr SyntaxMessage kInFlowpat = same_message("Syntax error in flowpat");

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
  bool empty() const { return scratch_.size() == base_; }
  std::span<const T> done(Arena& arena) const {
    const std::size_t n = scratch_.size() - base_;
    if (n == 0) return {};
    const T* from = scratch_.data() + base_;
    T* to = static_cast<T*>(arena.allocate_bytes(n * sizeof(T), alignof(T)));
    // Most lists have a few elements: copied one by one in place, they take less time than the
    // call of memcpy. The translation in process takes 14 to 20 % less time on the 8 KB and 64 KB
    // SYNERR inputs, 5 to 10 % on CHAINS.
    switch (n) {
      case 3:
        to[2] = from[2];
        [[fallthrough]];
      case 2:
        to[1] = from[1];
        [[fallthrough]];
      case 1:
        to[0] = from[0];
        break;
      default:
        std::memcpy(static_cast<void*>(to), from, n * sizeof(T));
    }
    return {to, n};
  }

 private:
  std::pmr::vector<T>& scratch_;
  std::size_t base_;
};

// Recursive descent over the token list, one function per grammar rule, the rule above it. In
// the rules, "id" and "str" are the payload tokens and quoted texts the other tokens; { } is
// repetition, [ ] an option, | a choice tried in order.
//
// Every rule works from the index `at_`; a rule that fails leaves `at_` where it found it. Lists
// are collected by loops, so the depth of the C++ call stack does not grow with the input.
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

  // declsections = { declsection }, and no token left over.
  std::optional<DeclSections> parse() {
    ListBuilder<DeclSection> sections(sections_);
    DeclSection s;
    while (declsection(s)) sections.push(s);
    if (at_ == count_) return sections.done(arena_);
    errors_.record_error(kSyntaxError, tok_[at_].offset, {Expect::end});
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

  // The next token, consumed, if it is of kind `kind`. Otherwise the entry "<kind> expected"
  // ("Identifier expected" for an id) at the token there, if there is one, and nothing. What
  // the step expected, in the user's words, goes with the entry.
  const Token* expect(Kind kind, Expectation expected) {
    if (next_is(kind)) return &tok_[at_++];
    fail(expected_message(kind), expected);
    return nullptr;
  }
  bool expect_id(Ident& out, Expectation expected) {
    const Token* t = expect(Kind::id, expected);
    if (t != nullptr) out = ident(*t);
    return t != nullptr;
  }
  Ident ident(const Token& t) const { return {toks_.name(t), t.offset}; }

  // The entry `message` at the token there, if there is one; else the end of the tokens is
  // noted.
  void fail(const SyntaxMessage& message, Expectation expected) {
    if (at_ < count_) {
      errors_.record_error(message, tok_[at_].offset, expected);
    } else {
      errors_.record_at_end(expected);
    }
  }
  // The index of the token before the next one: the name a step speaks of.
  std::uint32_t before() const { return static_cast<std::uint32_t>(at_ - 1); }

  // Fails, with the entry "Syntax error in <rule>" at the token there, if there is one.
  bool syntax_error(const SyntaxMessage& message, Expectation expected) {
    fail(message, expected);
    return false;
  }

  // An id token, consumed, or `message` as for syntax_error.
  bool id(Ident& out, const SyntaxMessage& message, Expectation expected) {
    if (!next_is(Kind::id)) return syntax_error(message, expected);
    out = ident(tok_[at_++]);
    return true;
  }

  // declsection = "global" ( "domains" domdefs | "predicates" globpreds | dbadecl )
  //             | "domains" domdefs | "predicates" preddefs | "database" dbadecl1
  bool declsection(DeclSection& s) {
    const Token* t = peek();
    if (t == nullptr) return false;
    const std::size_t start = at_;
    s = {};
    switch (t->kind) {
      case Kind::global_:
        ++at_;
        if (expect(Kind::domains_, {Expect::after_global})) {
          s.kind = DeclSection::domdecl;
          s.domdefs = domdefs();
        } else if (expect(Kind::predicates_, {Expect::after_global})) {
          s.kind = DeclSection::globpreddecl;
          s.globpreds = globpreds();
        } else if (!dbadecl(s)) {
          at_ = start;
          return false;
        }
        return true;
      case Kind::domains_:
        ++at_;
        s.kind = DeclSection::domdecl;
        s.domdefs = domdefs();
        return true;
      case Kind::predicates_:
        ++at_;
        s.kind = DeclSection::preddecl;
        s.preddefs = preddefs();
        return true;
      case Kind::database_:
        s.offset = t->offset;
        ++at_;
        dbadecl1(s);
        return true;
      default:
        return syntax_error(kInDeclsection, {Expect::section});
    }
  }

  // dbadecl = "database" "-" id dbadefs | "database" dbadefs   (after "global")
  bool dbadecl(DeclSection& s) {
    const std::size_t start = at_;
    if (next_is(Kind::database_)) s.offset = tok_[at_].offset;
    if (expect(Kind::database_, {Expect::after_global}) && named_dbadefs(s)) return true;
    at_ = start;
    if (!expect(Kind::database_, {Expect::after_global})) return false;
    s.kind = DeclSection::dbadecl;
    s.preddefs = preddefs();
    return true;
  }

  // dbadecl1 = "-" id dbadefs | dbadefs   (after "database")
  void dbadecl1(DeclSection& s) {
    const std::size_t start = at_;
    if (named_dbadefs(s)) return;
    at_ = start;
    s.kind = DeclSection::dbadecl;
    s.preddefs = preddefs();
  }

  // "-" id dbadefs
  bool named_dbadefs(DeclSection& s) {
    if (!expect(Kind::minus, {Expect::db_minus}) || !expect_id(s.dbname, {Expect::db_name})) {
      return false;
    }
    s.kind = DeclSection::dbadecl1;
    s.preddefs = preddefs();
    return true;
  }

  // domdefs = { domdef }
  std::span<const DomDef> domdefs() {
    ListBuilder<DomDef> out(domdefs_);
    DomDef d;
    while (domdef(d)) out.push(d);
    return out.done(arena_);
  }

  // domdef = namelist "=" [ "reference" ] righthand
  bool domdef(DomDef& d) {
    const std::size_t start = at_;
    d = {};
    if (namelist(d.names, {Expect::domain_decl}, {Expect::domain_name}) &&
        expect(Kind::equal, {Expect::equal, before()})) {
      d.reference = accept(Kind::reference_);
      if (righthand(d.body)) return true;
    }
    at_ = start;
    return false;
  }

  // namelist = name { "," name }   (`first`, `more`: what the first name and those after a comma
  // stand for)
  bool namelist(Names& out, Expectation first, Expectation more) {
    const std::size_t start = at_;
    ListBuilder<Ident> names(names_);
    do {
      Ident n;
      if (!name(n, names.empty() ? first : more)) {
        at_ = start;
        return false;
      }
      names.push(n);
    } while (accept(Kind::comma));
    out = names.done(arena_);
    return true;
  }

  // name = id
  bool name(Ident& out, Expectation expected) { return id(out, kInName, expected); }

  // righthand = id righthand1 | basicname | d_alternatives
  bool righthand(Righthand& out) {
    const std::size_t start = at_;
    if (next_is(Kind::id)) {
      const Ident n = ident(tok_[at_++]);
      if (righthand1(n, out)) {
        return true;
      }
      at_ = start;
    }
    if (basicname(out.name)) {
      out.kind = Righthand::basisdom;
      return true;
    }
    if (d_alternatives(out.alts)) {
      out.kind = Righthand::alternatives;
      return true;
    }
    return syntax_error(kInRighthand, {Expect::alternative});
  }

  // righthand1 = "*" | "+"   (after the element name)
  bool righthand1(Ident element, Righthand& out) {
    if (!accept(Kind::asterisk) && !accept(Kind::plus)) {
      return syntax_error(kInRighthand1, {Expect::list_mark, before()});
    }
    out.kind = Righthand::listdom;
    out.name = element;
    return true;
  }

  // basicname = "integer" | "string" | "char" | "symbol" | "real" | "ref"   (ids, followed by a
  // token that is neither "(" nor ";"; that token is not consumed)
  bool basicname(Ident& out) {
    if (!next_is(Kind::id) || at_ + 1 >= count_) return false;
    const Kind after = tok_[at_ + 1].kind;
    if (after == Kind::lpar || after == Kind::or_) return false;
    const Ident n = ident(tok_[at_]);
    for (const auto basic : kSynonymBases) {
      if (n == basic) {
        out = n;
        ++at_;
        return true;
      }
    }
    return false;
  }

  // d_alternatives = d_alternative { ";" d_alternative }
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

  // d_alternative = id d_alternative1
  bool d_alternative(Alternative& out) {
    Ident functor;
    if (!id(functor, kInDAlternative, {Expect::alternative})) return false;
    out.functor = functor.name;
    out.functor_offset = functor.offset;
    d_alternative1(out);
    return true;
  }

  // d_alternative1 = "(" namelist ")" | "(" ")" | nothing
  void d_alternative1(Alternative& out) {
    const std::size_t start = at_;
    if (!accept(Kind::lpar)) return;
    const auto functor = static_cast<std::uint32_t>(start - 1);
    if (namelist(out.args, {Expect::arg_name, functor}, {Expect::arg_name, functor}) &&
        expect(Kind::rpar, {Expect::args_close, functor})) {
      out.is_cmp = true;
      return;
    }
    out.args = {};
    at_ = start + 1;
    if (!expect(Kind::rpar, {Expect::args_close, functor})) at_ = start;
  }

  // preddefs = { preddef }   (also dbadefs, of dbadef = preddef)
  std::span<const PredDef> preddefs() {
    ListBuilder<PredDef> out(preddefs_);
    PredDef p;
    while (preddef(p)) out.push(p);
    return out.done(arena_);
  }

  // preddef = mode id parmspec
  bool preddef(PredDef& p) {
    const std::size_t start = at_;
    p = {};
    p.mode = mode();
    if (!expect_id(p.name, {Expect::pred_decl})) {
      at_ = start;
      return false;
    }
    parmspec(p.parms);
    return true;
  }

  // globpreds = { globpred }
  std::span<const GlobPred> globpreds() {
    ListBuilder<GlobPred> out(globpreds_);
    GlobPred g;
    while (globpred(g)) out.push(g);
    return out.done(arena_);
  }

  // globpred = mode id ( parmspec "-" flowpatterns language extspec | language extspec )
  bool globpred(GlobPred& g) {
    const std::size_t start = at_;
    g = {};
    g.mode = mode();
    if (!expect_id(g.name, {Expect::pred_decl})) {
      at_ = start;
      return false;
    }
    const std::size_t rest = at_;
    parmspec(g.parms);
    const Expectation minus{g.parms.has_parms ? Expect::minus_flows : Expect::minus_nullarg,
                            static_cast<std::uint32_t>(rest - 1)};
    if (expect(Kind::minus, minus)) {
      g.flowpatterns = flowpatterns();
    } else {
      at_ = rest;
      g.nullarg = true;
      g.parms = {};
    }
    language(g.language);
    extspec(g.ext);
    return true;
  }

  // mode = [ "determ" | "nondeterm" ]
  Mode mode() {
    if (accept(Kind::determ_)) return Mode::determ;
    if (accept(Kind::nondeterm_)) return Mode::nondeterm;
    return Mode::none;
  }

  // parmspec = [ "(" parmnames ")" [ "," | "." ] ]
  void parmspec(ParmSpec& out) {
    const std::size_t start = at_;
    if (accept(Kind::lpar)) {
      const auto predicate = static_cast<std::uint32_t>(start - 1);
      const Names names = parmnames(predicate);
      if (expect(Kind::rpar, {Expect::params_close, predicate})) {
        // An optional "," or "." after the list belongs to the declaration.
        const Expectation separator{Expect::parms_sep, predicate};
        if (!expect(Kind::comma, separator)) expect(Kind::period, separator);
        out.has_parms = true;
        out.names = names;
        return;
      }
    }
    at_ = start;
    out = {};
  }

  // parmnames = [ name [ "," parmnames ] ]
  Names parmnames(std::uint32_t predicate) {
    return ids_with_commas(kInName, {Expect::param_name, predicate});
  }

  // flowpatterns = [ flowpattern { [ "," ] flowpattern } [ "," ] ]   (a pattern without a
  // comma before it is tried only when the next token is "(")
  FlowPatterns flowpatterns() {
    ListBuilder<FlowPattern> out(flowpatterns_);
    FlowPattern f;
    while (flowpattern(f)) {
      out.push(f);
      if (!accept(Kind::comma) && !next_is(Kind::lpar)) break;
    }
    return out.done(arena_);
  }

  // flowpattern = "(" flows ")"
  bool flowpattern(FlowPattern& out) {
    if (!next_is(Kind::lpar)) return syntax_error(kInFlowpattern, {Expect::flowpattern});
    const std::size_t start = at_++;
    const Flows f = flows();
    if (expect(Kind::rpar, {Expect::flow_close})) {
      out = {f, tok_[start].offset};
      return true;
    }
    at_ = start;
    return false;
  }

  // flows = [ flowpat [ "," flows ] ]   (flowpat = id)
  Flows flows() { return ids_with_commas(kInFlowpat, {Expect::flow}); }

  // Zero or more ids, each followed by a comma when another comes, a trailing comma allowed; an
  // id missing gives `message` as for syntax_error.
  Names ids_with_commas(const SyntaxMessage& message, Expectation expected) {
    ListBuilder<Ident> names(names_);
    Ident n;
    while (id(n, message, expected)) {
      names.push(n);
      if (!accept(Kind::comma)) break;
    }
    return names.done(arena_);
  }

  // language = [ "language" id ]
  void language(Language& out) {
    const std::size_t start = at_;
    out = {};
    if (!accept(Kind::language_)) return;
    if (expect_id(out.name, {Expect::language_name})) {
      out.given = true;
      return;
    }
    at_ = start;
  }

  // extspec = [ "as" str ]
  void extspec(ExtSpec& out) {
    const std::size_t start = at_;
    out = {};
    if (!accept(Kind::as_)) return;
    if (const Token* t = expect(Kind::str, {Expect::ext_string})) {
      out.given = true;
      out.text = toks_.text(*t);
      out.offset = t->offset;
      return;
    }
    at_ = start;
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
  std::pmr::vector<Ident> names_;
  std::pmr::vector<PredDef> preddefs_;
  std::pmr::vector<GlobPred> globpreds_;
  std::pmr::vector<FlowPattern> flowpatterns_;
};

}  // namespace

std::optional<DeclSections> parse(const Tokens& tokens, ErrorRecord& errors, Arena& arena) {
  return Parser(tokens, errors, arena).parse();
}

}  // namespace declgen
