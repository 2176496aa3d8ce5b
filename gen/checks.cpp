#include "gen/checks.h"

#include <array>
#include <charconv>
#include <memory_resource>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/ascii.h"
#include "front/standard.h"
#include "gen/cident.h"
#include "gen/gen.h"

namespace declgen {
namespace {

// The words a C name may not be: the C11 keywords and the other words the compilers take as
// keywords in C11 mode, and the three DOS keywords, which the compile defines away.
constexpr std::string_view kKeywords[] = {"auto",
                                          "break",
                                          "case",
                                          "char",
                                          "const",
                                          "continue",
                                          "default",
                                          "do",
                                          "double",
                                          "else",
                                          "enum",
                                          "extern",
                                          "float",
                                          "for",
                                          "goto",
                                          "if",
                                          "inline",
                                          "int",
                                          "long",
                                          "register",
                                          "restrict",
                                          "return",
                                          "short",
                                          "signed",
                                          "sizeof",
                                          "static",
                                          "struct",
                                          "switch",
                                          "typedef",
                                          "union",
                                          "unsigned",
                                          "void",
                                          "volatile",
                                          "while",
                                          "_Alignas",
                                          "_Alignof",
                                          "_Atomic",
                                          "_Bool",
                                          "_Complex",
                                          "_Generic",
                                          "_Imaginary",
                                          "_Noreturn",
                                          "_Static_assert",
                                          "_Thread_local",
                                          "_Pragma",
                                          "_Float16",
                                          "_Float32",
                                          "_Float64",
                                          "_Float128",
                                          "_Float32x",
                                          "_Float64x",
                                          "_Decimal32",
                                          "_Decimal64",
                                          "_Decimal128",
                                          "far",
                                          "cdecl",
                                          "pascal"};

bool is_keyword(std::string_view s) {
  for (const auto k : kKeywords) {
    if (k == s) return true;
  }
  return false;
}

constexpr bool ident_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// What a C name names, which decides its name space.
enum class What : std::uint8_t { macro, typedef_name, tag, member, parameter, function, array };

constexpr std::string_view describe(What w) {
  switch (w) {
    case What::macro:
      return "the macro";
    case What::typedef_name:
      return "the typedef name";
    case What::tag:
      return "the structure tag";
    case What::member:
      return "the member";
    case What::parameter:
      return "the parameter";
    case What::function:
      return "the function name";
    case What::array:
      return "the array";
  }
  return "";
}

enum class Space : std::uint8_t { macro, ordinary, tag, scoped };

constexpr Space space_of(What w) {
  switch (w) {
    case What::macro:
      return Space::macro;
    case What::tag:
      return Space::tag;
    case What::member:
    case What::parameter:
      return Space::scoped;
    case What::typedef_name:
    case What::function:
    case What::array:
      break;
  }
  return Space::ordinary;
}

// The source token a C name comes from, and its text as the scanner keeps it; no token for the
// names the translator makes of its own.
struct Origin {
  std::uint32_t offset = kNoOffset;
  std::string_view quote;
  bool given() const { return offset != kNoOffset; }
};

struct Entry {
  std::string_view text;
  What what;
  Origin origin;
  std::int32_t value = -1;      // of a macro: its number; -1 for a text
  std::uint32_t scope = 0;      // of a member or parameter
  std::uint32_t signature = 0;  // of a function: the index of its parameter types
};

class Checker {
 public:
  Checker(const FactDb& db, Arena& arena, Diagnostics& out)
      : db_(db),
        arena_(arena),
        out_(out),
        selectors_(db.name_count(), &arena),
        entries_(&arena),
        slots_(1024, Slot{}, &arena),
        signatures_(&arena),
        warned_(&arena),
        states_(db.name_count(), NameState{}, &arena),
        scratch_(&arena),
        typedef_scratch_(&arena) {}

  void run() {
    prelude();
    selectors_.member_names_reserved = true;
    for (const bool synonyms : {true, false}) {
      for (const Name d : db_.referred()) {
        for (const DomFact& f : db_.doms(d)) {
          if ((f.body->kind == Righthand::basisdom) != synonyms) continue;
          typedef_of(d, f);
          state(d).known = true;
        }
      }
    }
    selectors_.member_names_reserved = false;
    for (const CPred& p : db_.cpreds()) prototypes(p);
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t index = 0;  // entry index + 1; 0 for a free slot
  };
  struct NameState {
    bool known = false;
    std::int16_t globstruct = -1;
  };
  NameState& state(Name n) {
    if (n.id() >= states_.size()) states_.resize(n.id() + 64);
    return states_[n.id()];
  }

  // A C name is made in a scratch text, which the next one made replaces; entering the name keeps
  // a copy in the arena if the name is new. Most names are made again and again (the members
  // of one domain in each typedef that holds it), and kept once.
  std::string_view made(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    scratch_.assign(a);
    scratch_ += b;
    scratch_ += c;
    return scratch_;
  }
  std::string_view keep(std::string_view text) {
    char* p = static_cast<char*>(arena_.allocate_bytes(text.size(), 1));
    std::copy(text.begin(), text.end(), p);
    return {p, text.size()};
  }
  std::string_view upper(std::string_view n, std::pmr::string& into) {
    into.resize(n.size());
    copy_upper(n, into.data());
    return into;
  }
  std::string_view upper(std::string_view n) { return upper(n, scratch_); }

  static std::uint32_t hash_of(Space s, std::string_view text) {
    return hash_step(text_hash(text), static_cast<char>(s));
  }

  // The entry of `text` in space `s`, if there is one: the last one entered.
  const Entry* find(Space s, std::string_view text) const {
    const std::uint32_t h = hash_of(s, text);
    for (std::size_t i = h & (slots_.size() - 1); slots_[i].index != 0;
         i = (i + 1) & (slots_.size() - 1)) {
      const Entry& e = entries_[slots_[i].index - 1];
      if (slots_[i].hash == h && space_of(e.what) == s && e.text == text) return &e;
    }
    return nullptr;
  }
  // Enters `e`, which replaces the entry of the same text in its space as the one found. A member
  // or parameter takes the place of the one before it: what a later name is checked against is
  // whether the text is a member anywhere, and whether it is one in the current scope.
  void enter(const Entry& e) {
    const std::uint32_t h = hash_of(space_of(e.what), e.text);
    std::size_t i = h & (slots_.size() - 1);
    for (; slots_[i].index != 0; i = (i + 1) & (slots_.size() - 1)) {
      Entry& old = entries_[slots_[i].index - 1];
      if (slots_[i].hash == h && space_of(old.what) == space_of(e.what) && old.text == e.text) {
        if (space_of(e.what) == Space::scoped) {
          const std::string_view text = old.text;
          old = e;
          old.text = text;
          return;
        }
        break;
      }
    }
    Entry kept = e;
    kept.text = keep(e.text);
    entries_.push_back(kept);
    const bool fresh = slots_[i].index == 0;
    slots_[i] = {h, static_cast<std::uint32_t>(entries_.size())};
    if (fresh && ++used_ * 2 > slots_.size()) grow();
  }
  void grow() {
    std::pmr::vector<Slot> slots(slots_.size() * 2, Slot{}, &arena_);
    for (const Slot& s : slots_) {
      if (s.index == 0) continue;
      std::size_t i = s.hash & (slots.size() - 1);
      while (slots[i].index != 0) i = (i + 1) & (slots.size() - 1);
      slots[i] = s;
    }
    slots_.swap(slots);
  }

  // One warning a token: the first thing found wrong with it.
  bool warn(const Origin& at, std::string message, Warning w = Warning::c_name_clash) {
    if (!at.given()) return false;
    if (at.offset >= warned_.size()) warned_.resize(at.offset + 1);
    if (warned_[at.offset]) return false;
    warned_[at.offset] = true;
    return out_.warning(w, at.offset, std::move(message));
  }
  static std::string quoted(const Origin& o) {
    std::string q = "'";
    q += o.quote;
    q += '\'';
    return q;
  }
  static std::string named(const Entry& e) {
    if (e.text.empty()) return "an empty " + std::string(describe(e.what).substr(4));
    std::string s(describe(e.what));
    s += ' ';
    s += e.text;
    return s;
  }
  void note(const Entry& e) {
    if (!e.origin.given()) return;
    out_.note(e.origin.offset, quoted(e.origin) + " gives " + named(e) + " here");
  }

  // The rules every C name made from a source name must keep.
  bool proper(const Entry& e) {
    if (!e.origin.given()) return true;
    const std::string_view t = e.text;
    bool bytes = !t.empty() && !(t[0] >= '0' && t[0] <= '9');
    for (const char c : t) bytes = bytes && ident_char(static_cast<unsigned char>(c));
    if (!bytes) {
      return !warn(e.origin,
                   quoted(e.origin) + " gives " + named(e) +
                       ", which is no C identifier (letters, digits and '_' only, no "
                       "digit first)",
                   Warning::c_name);
    }
    if (t.starts_with("__")) {
      return !warn(e.origin,
                   quoted(e.origin) + " gives " + named(e) +
                       ", which begins with two underscores, as the names the compilers "
                       "predefine and reserve",
                   Warning::c_name);
    }
    if (is_keyword(t)) {
      const bool dos = t == "far" || t == "cdecl" || t == "pascal";
      return !warn(e.origin,
                   quoted(e.origin) + " gives " + named(e) +
                       (dos ? ", which the compile defines away (-D" + std::string(t) + "=)"
                            : ", which is a C keyword"),
                   Warning::c_name);
    }
    return true;
  }

  // Two names that C does not take together: the warning at `blamed`'s token (or, if it has
  // none, at the other's), the note at the other's.
  void clash(const Entry& blamed, const Entry& other, std::string_view why) {
    const Entry& at = blamed.origin.given() ? blamed : other;
    const Entry& rest = blamed.origin.given() ? other : blamed;
    if (warn(at.origin, quoted(at.origin) + " gives " + named(at) + ", " + std::string(why) + " " +
                            named(rest)) &&
        rest.origin.offset != at.origin.offset) {
      note(rest);
    }
  }

  // Enters the C name `e`, after checking it against the names entered before it.
  void name(const Entry& e) {
    proper(e);
    const Space s = space_of(e.what);
    if (s == Space::macro) {
      if (const Entry* old = find(Space::macro, e.text)) {
        if (old->value != e.value) clash(e, *old, "which redefines");
      }
      // A macro replaces the word wherever it stands.
      for (const Space other : {Space::ordinary, Space::tag, Space::scoped}) {
        if (const Entry* old = find(other, e.text)) clash(e, *old, "which replaces");
      }
    } else {
      if (const Entry* m = find(Space::macro, e.text)) {
        if (m->origin.given()) {
          clash(*m, e, "which replaces");
        } else {
          clash(e, *m, "which is replaced by");
        }
      }
      if (const Entry* old = find(s, e.text)) same_space(e, *old);
    }
    enter(e);
  }

  void same_space(const Entry& e, const Entry& old) {
    switch (space_of(e.what)) {
      case Space::scoped:
        if (old.scope == e.scope) {
          clash(e, old,
                e.what == What::member ? "which is in the same structure as"
                                       : "which is in the same prototype as");
        }
        return;
      case Space::ordinary:
        if (e.what == What::typedef_name && old.what == What::typedef_name) return;
        if (e.what == What::function && old.what == What::function) {
          if (!compatible(signatures_[old.signature], signatures_[e.signature]) &&
              warn(e.origin, quoted(e.origin) + " gives " + named(e) +
                                 " again, with other parameter types") &&
              old.origin.offset != e.origin.offset) {
            note(old);
          }
          return;
        }
        clash(e, old, "which is also");
        return;
      case Space::tag:  // tags of one domain declared twice: a warning of its own
      case Space::macro:
        return;
    }
  }

  // Two parameter lists that C takes for one function: the same C types, or one of them empty
  // and the other without a type that the argument promotions change.
  static bool compatible(const std::pmr::string& a, const std::pmr::string& b) {
    if (a == b) return true;
    const auto unpromoted = [](const std::pmr::string& s) {
      return s.find("char,") == std::pmr::string::npos;
    };
    if (a == "()") return unpromoted(b);
    if (b == "()") return unpromoted(a);
    return false;
  }

  void prelude() {
    for (const StandardDomain& d : kStandardDomains) {
      if (d.macro == StandardDomain::none) continue;
      if (d.macro == StandardDomain::when_referred && !referred(d.name)) continue;
      name({upper(d.name), What::macro, {}, -2});
    }
    for (const std::string_view m : {"VARFNO", "CONSTFNO", "LISTFNO", "NILLFNO"}) {
      name({m, What::macro, {}, -2});
    }
  }
  bool referred(std::string_view n) const { return db_.is_referred(db_.find_name(n)); }

  // The selector the writers give `n` next, in the current scope.
  std::string_view selector(Name n) {
    struct Text {
      std::string_view name;
      std::int16_t n = -1;
      Text& operator<<(std::string_view t) {
        name = t;
        return *this;
      }
      Text& operator<<(char) { return *this; }
      Text& operator<<(std::int16_t k) {
        n = k;
        return *this;
      }
    } text;
    write_selector(text, selectors_, n);
    if (text.n < 0) return text.name;
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, text.n).ptr;
    return made(text.name, "_", std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  void member(std::string_view text, Origin o) { name({text, What::member, o, -1, scope_}); }
  void fixed_member(std::string_view text) { member(text, {}); }
  Origin at(const Ident& n) const { return {n.offset, n.text()}; }

  void typedef_of(Name d, const DomFact& f) {
    const Origin o{f.origin.offset, f.origin.quote(d)};
    selectors_.reset();
    ++scope_;
    name({upper(d), What::typedef_name, o});
    const Righthand& body = *f.body;
    switch (body.kind) {
      case Righthand::basisdom:
        if (db_.is_refdom(d)) {
          name({ref_struct_tag(body.name), What::tag, o});
          member(selector(body.name), {});
          fixed_member("refvar");
        }
        return;
      case Righthand::listdom:
        name({made(d.text(), "_struct"), What::tag, o});
        fixed_member("fno");
        member(selector(body.name), at(body.name));
        fixed_member("next");
        return;
      case Righthand::alternatives:
        break;
    }
    const Alternatives& alts = body.alts;
    std::int32_t n = 1;
    for (const Alternative& a : alts) {
      name({made(d.text(), "_", a.functor.text()), What::macro, at(a.functor_ident()), n++});
    }
    name({made(d.text(), "_struct"), What::tag, o});
    fixed_member("fno");
    const bool atoms_only =
        std::none_of(alts.begin(), alts.end(), [](const Alternative& a) { return a.is_cmp; });
    if (!atoms_only && alts.size() == 1) {
      for (const Ident& arg : alts.front().args) member(selector(arg), at(arg));
      return;
    }
    if (!atoms_only) {
      fixed_member("u");
      ++scope_;
      const std::uint32_t union_scope = scope_;
      for (const Alternative& a : alts) {
        if (!a.is_cmp) continue;
        selectors_.reset();
        if (a.args.size() != 1) {
          ++scope_;
          for (const Ident& arg : a.args) member(selector(arg), at(arg));
          selectors_.reset();
        }
        const std::uint32_t inner = scope_;
        scope_ = union_scope;
        member(selector(a.functor), at(a.functor_ident()));
        scope_ = inner;
      }
    }
    if (same_ignoring_case(d, "tok")) {
      name({"MAXTOKS", What::macro, o, n - 1});
      name({"tokens", What::array, o});
    }
  }

  std::string_view ref_struct_tag(Name base) {
    std::int16_t& count = state(base).globstruct;
    if (count < 0) {
      count = 1;
      return made(base.text(), "_ref");
    }
    const std::string n = std::to_string(count);
    count = static_cast<std::int16_t>(count + 1);
    return made(base.text(), "_ref_", n);
  }

  // The C type of a parameter of domain `a` as its parameter lists compare: the type a value is
  // of, "*" for each pointer.
  void c_type(Name a, std::pmr::string& sig) {
    const Righthand* body = db_.first_dom(a);
    if (body != nullptr && (db_.is_refdom(a) || body->kind != Righthand::basisdom)) {
      sig += "struct ";
      sig += a.text();
      sig += '*';
      return;
    }
    const Name base = body != nullptr ? Name(body->name) : a;
    if (const StandardDomain* s = find_standard(base.text()); s != nullptr && !s->c_type.empty()) {
      sig += s->c_type;
    } else {
      sig += "type ";
      sig += base.text();
    }
  }

  // The typedef name that the type of a parameter of domain `a` names, if it names one.
  std::string_view typedef_used(Name a) {
    return db_.first_dom(a) != nullptr ? upper(a, typedef_scratch_) : std::string_view();
  }

  void prototypes(const CPred& p) {
    if (!has_prototypes(p.language)) return;
    const Origin fo = p.ext.given ? Origin{p.ext.offset, p.ext.text} : at(p.name);
    const auto function = [&](std::int16_t n, std::uint32_t signature) {
      const std::string_view text =
          p.ext.given ? p.ext.text : made(p.name.text(), "_", std::to_string(n));
      name({text, What::function, fo, -1, 0, signature});
    };
    if (!p.parms.has_parms) {
      signatures_.emplace_back("()");
      function(0, static_cast<std::uint32_t>(signatures_.size() - 1));
      return;
    }
    if (p.flowpatterns.empty()) return;
    selectors_.reset();
    ++scope_;
    const Names& domains = p.parms.names;
    for (const Ident& d : domains) {
      // A parameter's type is read before its own name takes effect, after those before it.
      const std::string_view t = typedef_used(d);
      if (!t.empty()) {
        if (const Entry* hiding = find(Space::scoped, t);
            hiding != nullptr && hiding->scope == scope_) {
          warn(hiding->origin, quoted(hiding->origin) + " gives " + named(*hiding) +
                                   ", which hides the typedef name " + std::string(t) +
                                   " that a later parameter needs");
        }
      }
      name({selector(d), What::parameter, at(d), -1, scope_});
    }
    std::int16_t n = 0;
    for (const FlowPattern& pattern : p.flowpatterns) {
      std::pmr::string sig(&arena_);
      for (std::size_t i = 0; i < domains.size(); ++i) {
        c_type(domains[i], sig);
        if (i < pattern.flows.size() && pattern.flows[i] == "o") sig += '*';
        sig += ',';
      }
      signatures_.push_back(std::move(sig));
      function(n, static_cast<std::uint32_t>(signatures_.size() - 1));
      n = static_cast<std::int16_t>(n + 1);
    }
  }

  const FactDb& db_;
  Arena& arena_;
  Diagnostics& out_;
  Selectors selectors_;
  std::pmr::vector<Entry> entries_;
  std::pmr::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::pmr::vector<std::pmr::string> signatures_;
  std::pmr::vector<bool> warned_;
  std::pmr::vector<NameState> states_;
  std::pmr::string scratch_;
  std::pmr::string typedef_scratch_;
  std::uint32_t scope_ = 0;
};

}  // namespace

namespace {

// A first look, which decides whether the checks of the C names can find anything: a source name
// whose C names can be wrong or meet another's has something about it that most names do not
// (a byte that is no identifier's, an underscore, no lower-case letter, a C word, the name of a
// standard macro), or it is used twice where C takes a name once. What the domains are made of
// the assert phase has noted on its walk (FactDb::reached_look); the look adds a few lookups and
// one test of cached flags per name of a predicate. Only a file in which it finds something gets
// the full checks, which make every C name and compare them all.
class Screening {
  // The macros of the prelude other than the type macros, and of the token table, in lower case.
  static constexpr std::string_view kMacroWords[] = {"varfno", "constfno", "listfno", "nillfno",
                                                     "maxtoks"};

 public:
  Screening(const FactDb& db, Arena& arena)
      : db_(db), stamps_(db.name_count(), 0, &arena), externals_(&arena) {}

  bool needs_checks() {
    const ReachedLook& look = db_.reached_look();
    // A domain declared twice defines its C names twice; a functor twice gives one macro twice.
    if ((look.name_traits & kRisks) != 0 || (look.functor_traits & kFunctorRisks) != 0 ||
        look.functor_twice || look.declared_twice) {
      return true;
    }
    // A declared domain named like a standard one or a macro gives a typedef named like the
    // macro; the standard domains whose declarations NAME.C makes itself are among them.
    for (const std::string_view w : kMacroWords) {
      if (declared_and_referred(w)) return true;
    }
    for (const StandardDomain& d : kStandardDomains) {
      if (declared_and_referred(d.name)) return true;
    }
    for (const CPred& p : db_.cpreds()) {
      if (predicate(p)) return true;
    }
    return false;
  }

 private:
  // What makes a C name made from a name (a member, a parameter, a macro's part, a typedef name)
  // wrong or meet another's, by the traits of its text; a functor also may not be "struct".
  static constexpr std::uint16_t kRisks = kOddByte | kUnderscore | kNoLowerCase | kLowerKeyword;
  static constexpr std::uint16_t kFunctorRisks = kRisks | kStructWord;

  static bool risky(Name n) { return (n.traits() & kRisks) != 0; }
  bool declared_and_referred(std::string_view text) const {
    const Name n = db_.find_name(text);
    return db_.is_referred(n) && db_.first_dom(n) != nullptr;
  }

  // Whether `t` (in lower case) is one of those macros.
  static bool prelude_word(std::string_view t) {
    for (const std::string_view w : kMacroWords) {
      if (t == w) return true;
    }
    return false;
  }
  // Whether `n` has been seen under the current stamp, and marks it.
  bool seen(Name n, std::uint32_t stamp) {
    if (n.id() >= stamps_.size()) stamps_.resize(n.id() + 64, 0);
    if (stamps_[n.id()] == stamp) return true;
    stamps_[n.id()] = stamp;
    return false;
  }

  bool predicate(const CPred& p) {
    if (!has_prototypes(p.language)) return false;
    if (!p.ext.given) {
      // Two predicates of one name give one function name each.
      if (risky(p.name) || seen(p.name, kPredicates)) return true;
    } else {
      const std::string_view e = p.ext.text;
      bool plain = !e.empty() && !(e[0] >= '0' && e[0] <= '9') && e[0] != '_';
      for (const char c : e) plain = plain && c != '_' && ident_char(static_cast<unsigned char>(c));
      if (!plain || is_keyword(e) || externals_.contains(e)) return true;
      externals_.insert(e);
      // A typedef name, the token table, a standard macro.
      std::string lower(e);
      for (char& c : lower) c = to_lower(c);
      const Name n = db_.find_name(lower);
      if (n.id() != Name::kNoId && (db_.first_dom(n) != nullptr || risky(n))) return true;
      bool upper = true;
      for (const char c : e) upper = upper && !(c >= 'a' && c <= 'z');
      if (upper && (find_standard(lower) != nullptr || prelude_word(lower))) return true;
      if (e == "tokens") return true;
      // The prototypes of one external name must have the same parameter types.
      for (const FlowPattern& f : p.flowpatterns) {
        if (f.flows.size() != p.flowpatterns.front().flows.size()) return true;
        for (std::size_t i = 0; i < f.flows.size(); ++i) {
          if (f.flows[i].name != p.flowpatterns.front().flows[i].name) return true;
        }
      }
    }
    if (!p.parms.has_parms || p.flowpatterns.empty()) return false;
    for (const Ident& d : p.parms.names) {
      if (risky(d)) return true;
    }
    return false;
  }

  static constexpr std::uint32_t kPredicates = 1;

  const FactDb& db_;
  std::pmr::vector<std::uint32_t> stamps_;
  std::pmr::unordered_set<std::string_view> externals_;
};

}  // namespace

void check_c_names(const FactDb& db, Arena& arena, Diagnostics& out) {
  if (!Screening(db, arena).needs_checks()) return;
  Checker(db, arena, out).run();
}

}  // namespace declgen
