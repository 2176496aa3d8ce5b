#include "gen/checks.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "gen/cwords.h"

namespace declgen {
namespace {

constexpr bool ident_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
// ident_char by byte.
constexpr std::array<bool, 256> kIdentChar = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = ident_char(static_cast<char>(c));
  return t;
}();
// Letters, digits and "_" only, no digit first, not empty.
constexpr bool c_identifier(std::string_view t) {
  if (t.empty() || (t[0] >= '0' && t[0] <= '9')) return false;
  for (const char c : t) {
    if (!kIdentChar[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

// The name spaces of C: the macros, the ordinary identifiers of file scope, the structure tags,
// and the members and parameters, each set of which is its structure's or prototype's.
enum class Space : std::uint8_t { macro, ordinary, tag, scoped };

constexpr Space space_of(CKind k) {
  switch (k) {
    case CKind::macro:
      return Space::macro;
    case CKind::tag:
      return Space::tag;
    case CKind::member:
    case CKind::parameter:
      return Space::scoped;
    case CKind::typedef_name:
    case CKind::function:
    case CKind::array:
      break;
  }
  return Space::ordinary;
}

constexpr std::string_view describe(CKind k) {
  switch (k) {
    case CKind::macro:
      return "the macro";
    case CKind::typedef_name:
      return "the typedef name";
    case CKind::tag:
      return "the structure tag";
    case CKind::member:
      return "the member";
    case CKind::parameter:
      return "the parameter";
    case CKind::function:
      return "the function name";
    case CKind::array:
      return "the array";
  }
  return "";
}

class Checker {
 public:
  Checker(const CModel& model, Arena& arena, Diagnostics& out)
      : model_(model),
        symbols_(model.symbols()),
        out_(out),
        all_(model.entries()),
        last_(symbols_.size(), Last{}, &arena),
        looked_(symbols_.size(), Look{}, &arena),
        warned_(&arena) {}

  void run() {
    cxx_ = out_.enabled(Warning::cxx_compat);
    for (const CDecl& d : model_.decls()) {
      const std::span<const CEntry> e = model_.entries_of(d);
      for (std::size_t i = d.first; i < d.first + d.count; ++i) name(i);
      switch (d.form) {
        case CDecl::union_form:
          empty_members(e);
          break;
        case CDecl::token_table:
          token_table(d, e);
          break;
        case CDecl::prototype:
          if (!d.same_parameters) hidden_typedefs(model_.referred_by(d));
          break;
        default:
          break;
      }
      if (cxx_ && d.form >= CDecl::reference && d.form <= CDecl::union_form) {
        typedef_members(e.subspan(2));
      }
    }
  }

 private:
  std::size_t index(const CEntry& e) const { return static_cast<std::size_t>(&e - all_.data()); }
  // The last entry of the text numbered `text` in a space, if any.
  struct Last {
    std::uint32_t in[4];  // entry index + 1, 0 for none
  };
  const CEntry* last(std::uint32_t text, Space s) const {
    const std::uint32_t i = last_[text].in[static_cast<int>(s)];
    return i == 0 ? nullptr : &all_[i - 1];
  }

  // One warning a token: the first thing found wrong with it.
  bool warn(Warning w, const CEntry& at, std::string message) {
    if (!at.from_source() || !out_.enabled(w)) return false;
    // The C++ warnings are counted apart, so that -Wc++-compat takes no C warning's place.
    const std::uint8_t bit = w == Warning::cxx_compat ? 2 : 1;
    if (at.offset >= warned_.size()) warned_.resize(at.offset + 1);
    if ((warned_[at.offset] & bit) != 0) return false;
    warned_[at.offset] |= bit;
    return out_.warning(w, at.offset, std::move(message));
  }
  static std::string quoted(const CEntry& e) {
    std::string q = "'";
    q += e.quote.text();
    q += '\'';
    return q;
  }
  static std::string named(const CEntry& e) {
    if (e.text.empty()) return "an empty " + std::string(describe(e.kind).substr(4));
    return std::string(describe(e.kind)) + " " + std::string(e.text.text());
  }
  static std::string gives(const CEntry& e) { return quoted(e) + " gives " + named(e); }
  void note(const CEntry& e) {
    if (!e.from_source()) return;
    out_.note(e.offset, gives(e) + " here");
  }

  // What the text of a C name is, as the rules of proper() ask it: found once for each text.
  enum class Form : std::uint8_t {
    unknown,           // not yet looked at
    identifier,        // none of the others
    no_identifier,     // not letters, digits and "_" only, no digit first
    two_underscores,   // begins with "__"
    underscore_upper,  // "_" and a capital letter
    main,              // "main"
  };
  struct Look {
    Form form = Form::unknown;
    CWord word = CWord::none;
  };
  const Look& look(Name n) {
    Look& l = looked_[n.id()];
    if (l.form != Form::unknown) return l;
    const std::string_view t = n.text();
    l.word = c_word(t, n.hash());
    if (!c_identifier(t)) {
      l.form = Form::no_identifier;
    } else if (t.starts_with("__")) {
      l.form = Form::two_underscores;
    } else if (t.size() > 1 && t[0] == '_' && t[1] >= 'A' && t[1] <= 'Z') {
      l.form = Form::underscore_upper;
    } else {
      l.form = t == "main" ? Form::main : Form::identifier;
    }
    return l;
  }

  // The rules every C name made from a source name must keep, by its text alone; most texts pass
  // them all, whatever they name, with none of the strings of the messages made.
  void proper(const CEntry& e) {
    if (!e.from_source()) return;
    const Look& l = look(e.text);
    if (l.form != Form::identifier || l.word != CWord::none) improper(e, l);
  }
  void improper(const CEntry& e, const Look& l) {
    switch (l.form) {
      case Form::unknown:
      case Form::identifier:
        break;
      case Form::no_identifier:
        warn(
            Warning::c_name, e,
            gives(e) + ", which is no C identifier (letters, digits and '_' only, no digit first)");
        return;
      case Form::two_underscores:
        warn(Warning::c_name, e,
             gives(e) +
                 ", which begins with two underscores, as the names the compilers predefine and "
                 "reserve");
        return;
      case Form::underscore_upper:
        warn(Warning::c_name, e,
             gives(e) +
                 ", which begins with '_' and a capital letter, as the names C reserves for the "
                 "compilers");
        return;
      case Form::main:
        if (e.kind == CKind::function) {
          warn(Warning::c_name, e, gives(e) + ", which C takes for the program's entry point");
          return;
        }
        break;
    }
    switch (l.word) {
      case CWord::none:
      case CWord::own_macro:
        return;
      case CWord::keyword:
        warn(Warning::c_name, e, gives(e) + ", which is a C keyword");
        return;
      case CWord::dos:
        warn(Warning::c_name, e,
             gives(e) + ", which the compile defines away (-D" + std::string(e.text.text()) + "=)");
        return;
      case CWord::c23_keyword:
        warn(Warning::c_name, e, gives(e) + ", which is a keyword of C23");
        return;
      case CWord::stdbool:
        warn(Warning::c_name, e,
             gives(e) + ", which is a keyword of C23 and a macro of <stdbool.h>");
        return;
      case CWord::builtin:
        if (e.kind == CKind::function) {
          warn(Warning::c_name, e, gives(e) + ", which the compilers know as a built-in function");
        }
        return;
      case CWord::library:
        if (e.kind == CKind::function) {
          warn(Warning::c_name, e,
               gives(e) +
                   ", which the compilers know as a library function, with other parameter types");
        }
        return;
      case CWord::gnu_macro:
        warn(Warning::c_name, e,
             gives(e) + ", which the compilers predefine as a macro in the GNU modes (-std=gnu11)");
        return;
      case CWord::cxx_keyword:
        warn(Warning::cxx_compat, e, gives(e) + ", which is a C++ keyword");
        return;
      case CWord::cxx_operator:
        warn(Warning::cxx_compat, e,
             gives(e) + (e.kind == CKind::parameter
                             ? ", which C++ reads as an operator: the parameter is then a "
                               "reference of another meaning"
                             : ", which C++ reads as an operator"));
        return;
    }
  }

  // Two names that C does not take together: the warning at `blamed`'s token (or, if it has
  // none, at the other's), the note at the other's.
  void clash(const CEntry& blamed, const CEntry& other, std::string_view why,
             Warning w = Warning::c_name_clash) {
    const CEntry& at = blamed.from_source() ? blamed : other;
    const CEntry& rest = blamed.from_source() ? other : blamed;
    if (warn(w, at, gives(at) + ", " + std::string(why) + " " + named(rest)) &&
        rest.offset != at.offset) {
      note(rest);
    }
  }

  // Checks the C name of entry `i` against the names before it, then enters it.
  void name(std::size_t i) {
    const CEntry& e = all_[i];
    proper(e);
    const Space s = space_of(e.kind);
    const std::uint32_t id = e.text.id();
    const auto at = [&](Space in) { return last(id, in); };
    if (s == Space::macro) {
      if (const CEntry* old = at(Space::macro); old != nullptr && old->type != e.type) {
        clash(e, *old, "which redefines");
      }
      // A macro replaces the word wherever it stands.
      for (const Space other : {Space::ordinary, Space::tag, Space::scoped}) {
        if (const CEntry* old = at(other)) clash(e, *old, "which replaces");
      }
    } else {
      if (const CEntry* m = at(Space::macro)) {
        if (m->from_source()) {
          clash(*m, e, "which replaces");
        } else {
          clash(e, *m, "which is replaced by");
        }
      }
      if (const CEntry* old = at(s)) same_space(e, *old);
    }
    last_[id].in[static_cast<int>(s)] = static_cast<std::uint32_t>(i + 1);
  }

  void same_space(const CEntry& e, const CEntry& old) {
    switch (space_of(e.kind)) {
      case Space::scoped:
        if (old.scope == e.scope) {
          clash(e, old,
                e.kind == CKind::member ? "which is in the same structure as"
                                        : "which is in the same prototype as");
        }
        return;
      case Space::ordinary:
        if (e.kind == CKind::typedef_name && old.kind == CKind::typedef_name) return;
        if (e.kind == CKind::function && old.kind == CKind::function) {
          functions(e, old);
          return;
        }
        clash(e, old, "which is also");
        return;
      case Space::tag:  // the tags of one domain declared twice: a warning of its own
      case Space::macro:
        return;
    }
  }

  // The parameter types of a prototype as C compares them: each type's declared type, with the
  // typedef names and type macros of the model read through.
  std::vector<std::string> parameter_types(const CEntry& function) const {
    const std::size_t i = index(function);
    const auto decl =
        std::find_if(model_.decls().begin(), model_.decls().end(),
                     [&](const CDecl& d) { return d.form == CDecl::prototype && d.first == i; });
    std::vector<std::string> types;
    const std::span<const CEntry> parameters = model_.referred_by(*decl);
    for (std::size_t k = 0; k < parameters.size(); ++k) {
      std::string t = resolved(parameters[k].type);
      if (k < decl->flows.size() && decl->flows[k] == "o") t += '*';
      types.push_back(t);
    }
    return types;
  }
  std::string resolved(std::string_view type) const {
    std::string_view word = type;
    std::size_t stars = 0;
    while (!word.empty() && (word.back() == ' ' || word.back() == '*')) {
      stars += word.back() == '*';
      word.remove_suffix(1);
    }
    std::string base(word);
    for (int depth = 0; depth < 8 && !base.starts_with("struct "); ++depth) {
      const Name k = symbols_.find(base);
      if (k.id() >= last_.size()) break;
      const CEntry* m = last(k.id(), Space::macro);
      const CEntry* t = last(k.id(), Space::ordinary);
      if (m != nullptr) {
        base = m->type;
      } else if (t != nullptr && t->kind == CKind::typedef_name) {
        base = t->type == "struct " ? "struct " + std::string(all_[index(*t) + 1].text.text())
                                    : std::string(t->type);
      } else {
        break;
      }
    }
    return base + std::string(stars, '*');
  }

  // Two prototypes of one function name: C takes them when their parameter types are the same,
  // or when one list is empty and the other has no type that the argument promotions change; C++
  // only when they are the same.
  void functions(const CEntry& e, const CEntry& old) {
    const std::vector<std::string> a = parameter_types(old);
    const std::vector<std::string> b = parameter_types(e);
    if (a == b) return;
    const auto promoted = [](const std::vector<std::string>& types) {
      return std::any_of(types.begin(), types.end(),
                         [](const std::string& t) { return t == "char"; });
    };
    const bool empty = a.empty() || b.empty();
    if (!empty || promoted(a) || promoted(b)) {
      if (warn(Warning::c_name_clash, e, gives(e) + " again, with other parameter types") &&
          old.offset != e.offset) {
        note(old);
      }
    } else if (warn(Warning::cxx_compat, e,
                    gives(e) + " again, once with an empty parameter list, which C++ takes for "
                               "another function") &&
               old.offset != e.offset) {
      note(old);
    }
  }

  // A member of an alternative with no argument is an empty structure.
  void empty_members(std::span<const CEntry> e) {
    const std::uint32_t structure = e[2].scope;
    for (std::size_t i = 3; i + 1 < e.size(); ++i) {
      if (e[i].type != kUnnamedStructure) continue;
      if (e[i - 1].scope != structure && e[i - 1].scope != e[i].scope) continue;
      warn(Warning::empty_struct, e[i],
           gives(e[i]) +
               ", an empty structure, which ISO C forbids (GNU C gives it the size 0, C++ the "
               "size 1)");
    }
  }

  void token_table(const CDecl& d, std::span<const CEntry> e) {
    if (d.refers_count == 0) {
      warn(Warning::empty_struct, e[1],
           gives(e[1]) + " with no entry, an empty initializer, which ISO C forbids");
    } else if (cxx_) {
      warn(Warning::cxx_compat, e[1],
           gives(e[1]) +
               ", whose string literals initialise 'char *' members, which C++ does not allow");
    }
  }

  // The typedef name that a type text names, if it is one of the model: "T " or "T *".
  const CEntry* typedef_named(std::string_view type) const {
    std::string_view word = type;
    while (!word.empty() && (word.back() == ' ' || word.back() == '*')) word.remove_suffix(1);
    if (word.empty() || word.starts_with("struct ")) return nullptr;
    const Name k = symbols_.find(word);
    if (k.id() >= last_.size()) return nullptr;
    const CEntry* t = last(k.id(), Space::ordinary);
    return t != nullptr && t->kind == CKind::typedef_name ? t : nullptr;
  }
  // A member or parameter that is named like a typedef name: only a name without lower-case
  // letters can be.
  const CEntry* typedef_like(const CEntry& p) const {
    const std::string_view b = p.text.text();
    if (std::any_of(b.begin(), b.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
      return nullptr;
    }
    const CEntry* t = last(p.text.id(), Space::ordinary);
    return t != nullptr && t->kind == CKind::typedef_name ? t : nullptr;
  }

  // A parameter hides a typedef name from the parameters after it, which then cannot name it.
  void hidden_typedefs(std::span<const CEntry> parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      const CEntry* t = typedef_like(parameters[i]);
      if (t == nullptr) continue;
      for (std::size_t k = i + 1; k < parameters.size(); ++k) {
        if (typedef_named(parameters[k].type) == t) {
          warn(Warning::c_name_clash, parameters[i],
               gives(parameters[i]) + ", which hides the typedef name " +
                   std::string(t->text.text()) + " that a later parameter needs");
          break;
        }
      }
    }
    if (cxx_) typedef_members(parameters);
  }

  // C++ does not take a member or parameter named like a typedef name that its structure or
  // prototype uses.
  void typedef_members(std::span<const CEntry> e) {
    for (const CEntry& m : e) {
      const CEntry* t = typedef_like(m);
      if (t == nullptr) continue;
      for (const CEntry& other : e) {
        if (other.scope == m.scope && typedef_named(other.type) == t) {
          warn(Warning::cxx_compat, m,
               gives(m) + ", which C++ does not take beside the typedef name " +
                   std::string(t->text.text()) + " used in the same " +
                   (m.kind == CKind::member ? "structure" : "prototype"));
          break;
        }
      }
    }
  }

  const CModel& model_;
  Symbols& symbols_;
  Diagnostics& out_;
  std::span<const CEntry> all_;
  std::pmr::vector<Last> last_;            // by name number, of the entries' texts
  std::pmr::vector<Look> looked_;          // by name number, see look()
  std::pmr::vector<std::uint8_t> warned_;  // by offset: 1 a C warning given, 2 a C++ one
  bool cxx_ = false;
};

}  // namespace

void check_c_names(const CModel& model, Arena& arena, Diagnostics& out) {
  Checker(model, arena, out).run();
}

}  // namespace declgen
