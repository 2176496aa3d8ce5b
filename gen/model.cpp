#include "gen/model.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/ascii.h"
#include "front/scanner.h"
#include "front/standard.h"
#include "gen/cident.h"

namespace declgen {

// Three tabs after a macro name of up to 7 characters, two up to 15, one from 16 on: the numbers
// of names shorter than 24 characters stand in column 33.
std::string_view define_tabs(std::size_t line_length) {
  const std::size_t m = line_length - 9;
  const std::size_t q = m / 8;
  return q < 3 ? std::string_view("\t\t\t").substr(0, 3 - q) : "\t";
}

class CModel::Builder {
 public:
  Builder(const FactDb& db, Symbols& symbols, Arena& arena, CModel& model)
      : db_(db),
        symbols_(symbols),
        arena_(arena),
        entries_(model.entries_),
        decls_(model.decls_),
        // Room for the names of the facts and the few the prelude adds.
        selectors_(db.name_count() + 64, &arena),
        names_(db.name_count() + 64, &arena),
        numbers_(&arena) {}

  void run() {
    prelude();
    // The member names of the structures are reserved while the typedefs are made.
    selectors_.member_names_reserved = true;
    typedefs();
    selectors_.member_names_reserved = false;
    for (const CPred& p : db_.cpreds()) prototypes(p);
  }

 private:
  // What the model knows about one source name.
  struct NameState {
    bool known = false;             // its typedef has been made
    std::int16_t globstruct = 0;    // how many reference structure tags it has
    Name upper;                     // its name in upper case, empty until made
    Name tag;                       // its structure tag, empty until made
    Name zero;                      // its selector with "_0", empty until made
    std::string_view type_before;   // its type text before its typedef, empty until made
    std::string_view type_by_name;  // and after it
  };
  NameState& state(Name n) {
    if (n.id() >= names_.size()) names_.resize(n.id() + 64);
    return names_[n.id()];
  }

  // A text a + b + c kept in the arena.
  std::string_view text(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    const std::size_t size = a.size() + b.size() + c.size();
    char* const p = static_cast<char*>(arena_.allocate_bytes(size, 1));
    std::copy(c.begin(), c.end(), std::copy(b.begin(), b.end(), std::copy(a.begin(), a.end(), p)));
    return {p, size};
  }
  // The decimal text of `n`.
  std::string_view number(std::int32_t n) {
    if (n >= 0 && static_cast<std::size_t>(n) < numbers_.size() && !numbers_[n].empty()) {
      return numbers_[n];
    }
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    const std::string_view made =
        text(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    if (n >= 0 && n < 65536) {
      if (static_cast<std::size_t>(n) >= numbers_.size()) numbers_.resize(n + 64);
      numbers_[n] = made;
    }
    return made;
  }

  // The name of the text base + a + b, whose hash continues that of base. Each part is a source
  // name or a suffix of a few characters.
  Name joined(Name base, std::string_view a, std::string_view b = {}) {
    char text[2 * kMaxIdentifier + 16];
    const std::size_t size = base.size() + a.size() + b.size();
    if (size > sizeof text) return symbols_.intern(std::string(base.text()).append(a).append(b));
    std::memcpy(text, base.text().data(), base.size());
    std::uint32_t h = base.hash();
    char* p = text + base.size();
    for (const char c : a) h = hash_step(h, *p++ = c);
    for (const char c : b) h = hash_step(h, *p++ = c);
    return symbols_.intern(std::string_view(text, size), h);
  }
  // The selector of `n` in the current scope: the name, or the name, "_" and a number.
  Name selector(Name n) {
    const std::int16_t k = selectors_.take(n);
    if (k < 0) return n;
    if (k > 0) return joined(n, "_", number(k));
    Name& zero = state(n).zero;
    if (zero.empty()) zero = joined(n, "_0");
    return zero;
  }
  // The structure tag of the next reference synonym of `base`: base_ref, then base_ref_1 ...
  Name ref_struct_tag(Name base) {
    std::int16_t& count = state(base).globstruct;
    const Name tag = count == 0 ? joined(base, "_ref") : joined(base, "_ref_", number(count));
    ++count;
    return tag;
  }
  // The structure tag of domain `d`: d_struct.
  Name tag(Name d) {
    Name& t = state(d).tag;
    if (t.empty()) t = joined(d, "_struct");
    return t;
  }
  // `n` in upper case: a typedef name, a type macro.
  Name upper(Name n) {
    Name& u = state(n).upper;
    if (u.empty()) {
      char text[kMaxIdentifier];
      if (n.size() > sizeof text) return symbols_.intern(to_upper(n.text()));
      std::uint32_t h = kHashStart;
      for (std::size_t i = 0; i < n.size(); ++i) h = hash_step(h, text[i] = to_upper(n.text()[i]));
      u = symbols_.intern(std::string_view(text, n.size()), h);
    }
    return u;
  }

  // The C type of a field or parameter of domain `a`, with the separator before its name. A list,
  // compound or reference domain is a pointer to its structure: by typedef name once that is
  // made, by structure tag before. Standard domains and plain synonyms are passed by value.
  std::string_view type_text(Name a) {
    NameState& s = state(a);
    std::string_view& t = s.known ? s.type_by_name : s.type_before;
    if (!t.empty()) return t;
    const Righthand* body = db_.first_dom(a);
    const bool pointer = body != nullptr && (db_.is_refdom(a) || body->kind != Righthand::basisdom);
    if (pointer && !s.known) return tag_pointer(a);  // which keeps it as the type before
    t = text(upper(a).text(), pointer ? " *" : " ");
    return t;
  }
  // "struct " tag " *": the type of next, and of a field of the domain before its typedef,
  // which is a list, compound or reference domain.
  std::string_view tag_pointer(Name d) {
    std::string_view& t = state(d).type_before;
    if (t.empty()) t = text("struct ", tag(d).text(), " *");
    return t;
  }
  void add(CKind kind, Name text, std::string_view type, std::uint32_t scope = 0,
           std::uint32_t offset = kNoOffset, Name quote = Name()) {
    entries_.push_back({kind, scope, text, quote, type, offset});
  }
  // A name that quotes the token `from`.
  void add(CKind kind, Name text, std::string_view type, std::uint32_t scope, const Ident& from) {
    add(kind, text, type, scope, from.offset, from.name);
  }
  void begin(CDecl::Form form) {
    CDecl d{};
    d.form = form;
    d.owner = owner_;
    d.first = static_cast<std::uint32_t>(entries_.size());
    decls_.push_back(d);
  }
  void end() {
    decls_.back().count = static_cast<std::uint32_t>(entries_.size()) - decls_.back().first;
  }
  std::uint32_t new_scope() { return ++scopes_; }
  Name word(Name& cached, std::string_view text) {
    if (cached.empty()) cached = symbols_.intern(text);
    return cached;
  }

  void prelude() {
    const auto line = [&](std::string_view name, std::string_view tabs, std::string_view value) {
      begin(CDecl::macro);
      decls_.back().layout = tabs;
      add(CKind::macro, symbols_.intern(name), value);
      end();
    };
    // The functor-number conventions, then, after an empty line, the type macros of the standard
    // domains: those of the fixed block always, the others when a predicate reaches their domain.
    line("VARFNO", "\t\t", "0");
    line("CONSTFNO", "\t", "1");
    line("LISTFNO", "\t\t", "1");
    line("NILLFNO", "\t\t", "2");
    begin(CDecl::gap);
    end();
    for (const StandardDomain& d : kStandardDomains) {
      if (d.macro == StandardDomain::none) continue;
      if (d.macro == StandardDomain::when_referred && !db_.is_referred(db_.find_name(d.name))) {
        continue;
      }
      begin(CDecl::macro);
      decls_.back().layout = d.tabs;
      add(CKind::macro, upper(symbols_.intern(d.name)), d.c_type);
      end();
    }
  }

  // Synonyms first, then lists and compound domains, each in referred order.
  void typedefs() {
    for (const bool synonyms : {true, false}) {
      for (const Name d : db_.referred()) {
        for (const DomFact& f : db_.doms(d)) {
          if ((f.body->kind == Righthand::basisdom) != synonyms) continue;
          owner_ = d;
          typedef_of(d, f);
          state(d).known = true;
        }
      }
    }
    owner_ = Name();
  }

  // The start of a structure: its typedef name, its tag and fno.
  std::uint32_t structure(CDecl::Form form, Name d, Name tag, std::uint32_t offset, Name quote) {
    begin(form);
    add(CKind::typedef_name, upper(d), "struct ", 0, offset, quote);
    add(CKind::tag, tag, {}, 0, offset, quote);
    const std::uint32_t scope = new_scope();
    add(CKind::member, word(fno_, "fno"), "unsigned char ", scope);
    return scope;
  }
  void fields(Names args, std::uint32_t scope) {
    for (const Ident& a : args) add(CKind::member, selector(a), type_text(a), scope, a);
  }

  void typedef_of(Name d, const DomFact& f) {
    selectors_.reset();
    const std::uint32_t offset = f.origin.offset;
    // A database predicate's structure quotes the keyword that declares it.
    const Name quote = f.origin.keyword ? word(database_, "database") : d;
    const Righthand& body = *f.body;
    switch (body.kind) {
      case Righthand::basisdom: {
        if (!db_.is_refdom(d)) {
          begin(CDecl::synonym);
          add(CKind::typedef_name, upper(d), upper(body.name).text(), 0, offset, quote);
          end();
          return;
        }
        const Name tag = ref_struct_tag(body.name);
        const std::uint32_t s = structure(CDecl::reference, d, tag, offset, quote);
        const std::uint32_t u = new_scope();
        add(CKind::member, selector(body.name), text(upper(body.name).text(), " "), u);
        add(CKind::member, word(refvar_, "refvar"), text("struct ", tag.text(), " *"), u);
        add(CKind::member, word(u_, "u"), "union ", s);
        end();
        return;
      }
      case Righthand::listdom: {
        const std::uint32_t s = structure(CDecl::list, d, tag(d), offset, quote);
        add(CKind::member, selector(body.name), type_text(body.name), s, body.name);
        add(CKind::member, word(next_, "next"), tag_pointer(d), s);
        end();
        return;
      }
      case Righthand::alternatives:
        break;
    }
    const Alternatives& alts = body.alts;
    const auto defines_first = static_cast<std::uint32_t>(entries_.size());
    begin(CDecl::defines);
    std::int32_t n = 1;
    for (const Alternative& a : alts) {
      add(CKind::macro, joined(d, "_", a.functor.text()), number(n++), 0, a.functor_offset,
          a.functor);
    }
    end();
    const Name tag = this->tag(d);
    const bool atoms_only =
        std::none_of(alts.begin(), alts.end(), [](const Alternative& a) { return a.is_cmp; });
    if (atoms_only) {
      structure(CDecl::enumeration, d, tag, offset, quote);
      end();
    } else if (alts.size() == 1) {
      const std::uint32_t s = structure(CDecl::single, d, tag, offset, quote);
      fields(alts.front().args, s);
      end();
      return;
    } else {
      const std::uint32_t s = structure(CDecl::union_form, d, tag, offset, quote);
      const std::uint32_t u = new_scope();
      for (const Alternative& a : alts) {
        if (!a.is_cmp) continue;
        // Each member of the union is a selector scope of its own; so is the name of a member
        // that holds the fields of several arguments.
        selectors_.reset();
        if (a.args.size() == 1) {
          add(CKind::member, selector(a.functor), type_text(a.args.front()), u, a.functor_offset,
              a.functor);
          continue;
        }
        fields(a.args, new_scope());
        selectors_.reset();
        add(CKind::member, selector(a.functor), kUnnamedStructure, u, a.functor_offset, a.functor);
      }
      add(CKind::member, word(u_, "u"), "union ", s);
      end();
    }
    // The token table, for the domain tok only.
    if (!same_ignoring_case(d, "tok")) return;
    begin(CDecl::token_table);
    decls_.back().refers_first = defines_first;
    decls_.back().refers_count = static_cast<std::uint32_t>(alts.size());
    // They quote the domain tok.
    add(CKind::macro, word(maxtoks_, "MAXTOKS"), number(n - 1), 0, offset, quote);
    add(CKind::array, word(tokens_, "tokens"), "struct ", 0, offset, quote);
    const std::uint32_t s = new_scope();
    add(CKind::member, word(strtok_, "strtok"), "STRING ", s);
    add(CKind::member, word(fno_, "fno"), "int ", s);
    end();
  }

  // One prototype per flow pattern, named name_0, name_1 ... or all by the external name; one
  // without parameters for a predicate without parameter list. Each prototype is a selector scope
  // of its own, so the parameters have the same names in every prototype of a predicate; "o"
  // makes a parameter a pointer.
  void prototypes(const CPred& p) {
    if (!has_prototypes(p.language)) return;
    owner_ = p.name;
    const std::string_view conv = p.language == "pascal" ? "void far pascal " : "void far cdecl ";
    const Ident from = p.ext.given ? Ident{symbols_.intern(p.ext.text), p.ext.offset} : p.name;
    const auto function = [&](std::int16_t n) {
      add(CKind::function, p.ext.given ? from.name : joined(p.name, "_", number(n)), conv, 0, from);
    };
    if (!p.parms.has_parms) {
      begin(CDecl::prototype);
      function(0);
      end();
      return;
    }
    const Names& domains = p.parms.names;
    selectors_.reset();
    std::uint32_t scope = 0;
    std::uint32_t parameters = 0;
    std::int16_t n = 0;
    for (const FlowPattern& pattern : p.flowpatterns) {
      begin(CDecl::prototype);
      decls_.back().flows = pattern.flows;
      decls_.back().same_parameters = n != 0;
      function(n);
      if (n == 0) {
        scope = new_scope();
        parameters = static_cast<std::uint32_t>(entries_.size());
        for (const Ident& d : domains) add(CKind::parameter, selector(d), type_text(d), scope, d);
      }
      end();
      decls_.back().refers_first = parameters;
      decls_.back().refers_count = static_cast<std::uint32_t>(domains.size());
      n = static_cast<std::int16_t>(n + 1);
    }
  }

  const FactDb& db_;
  Symbols& symbols_;
  Arena& arena_;
  std::pmr::vector<CEntry>& entries_;
  std::pmr::vector<CDecl>& decls_;
  Selectors selectors_;
  std::pmr::vector<NameState> names_;  // by name number
  std::pmr::vector<std::string_view> numbers_;

  std::uint32_t scopes_ = 0;
  Name owner_;
  Name fno_, u_, next_, refvar_, maxtoks_, tokens_, strtok_, database_;
};

namespace {

// At least as many entries and declarations as the model of the facts has, so that neither list
// is copied as it grows, and not many more: a domain with alternatives has four entries and two
// declarations of its own (eight and three for tok), one entry an atom, and two and one an
// argument a compound alternative; any other domain at most six entries and one declaration; a
// predicate one entry a parameter, and one of each a flow pattern. The prelude has fewer than 32
// of each.
struct Sizes {
  std::size_t entries = 32;
  std::size_t decls = 32;
};
Sizes sizes_at_most(const FactDb& db) {
  Sizes n;
  for (const Name d : db.referred()) {
    for (const DomFact& f : db.doms(d)) {
      if (f.body->kind != Righthand::alternatives) {
        n.entries += 6;
        n.decls += 1;
        continue;
      }
      const bool tok = same_ignoring_case(d, "tok");
      n.entries += tok ? 8 : 4;
      n.decls += tok ? 3 : 2;
      for (const Alternative& a : f.body->alts) n.entries += a.is_cmp ? 2 + a.args.size() : 1;
    }
  }
  for (const CPred& p : db.cpreds()) {
    n.entries += 1 + p.flowpatterns.size() + p.parms.names.size();
    n.decls += 1 + p.flowpatterns.size();
  }
  return n;
}

}  // namespace

CModel::CModel(const FactDb& db, Symbols& symbols, Arena& arena)
    : symbols_(symbols), entries_(&arena), decls_(&arena) {
  const Sizes n = sizes_at_most(db);
  entries_.reserve(n.entries);
  decls_.reserve(n.decls);
  Builder(db, symbols, arena, *this).run();
}

}  // namespace declgen
