// The C model of one translation: every C declaration that NAME.C holds, in the order of the
// file, each with the C names it declares. The naming rules (selectors and their reserved words,
// the "_struct" and "_ref" tags, the type texts, the function names) are applied here and nowhere
// else: the writers write NAME.C by walking the model, and the checks of the C names read it.
// Every C text is entered in the translation's name table once, as the model is made.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <span>
#include <string_view>
#include <vector>

#include "base/arena.h"
#include "base/names.h"
#include "front/tree.h"
#include "store/facts.h"

namespace declgen {

// What a C name names.
enum class CKind : std::uint8_t { macro, tag, typedef_name, member, function, parameter, array };

// One C name of NAME.C.
struct CEntry {
  CKind kind;
  // The scope the name counts in: 0 for file scope (macros, tags and ordinary names, told apart
  // by kind); for a member, the number of its structure (or union); for a parameter, of its
  // prototype. Numbers are not reused.
  std::uint32_t scope = 0;
  // Its C text, a name of the translation's table: entries of one text have one name.
  Name text;
  // The source word it comes from, quoted when something is said about it; empty for the names
  // the translator makes of its own.
  Name quote;
  // Of a member or parameter, the type text before its name ("INTEGER ", "SHAPE *"; that of an
  // output parameter has a "*" more, see CDecl::flows); of a typedef name, what it names
  // ("INTEGER", or "struct " and the tag that follows it); of a macro, its value; of a function,
  // the text before its name ("void far cdecl "). Empty for a tag.
  std::string_view type;
  // The offset of the source token it comes from; kNoOffset for the names the translator makes.
  std::uint32_t offset = kNoOffset;

  bool from_source() const { return offset != kNoOffset; }
};

// One declaration of NAME.C: its form, which decides the text around the names, and its entries.
struct CDecl {
  enum Form : std::uint8_t {
    macro,        // a prelude line: "#define NAME", `layout` (the tabs), the value
    gap,          // an empty line of the prelude
    defines,      // the functor-number lines of one domain
    synonym,      // typedef of a standard type: the typedef name
    reference,    // the typedef name, the tag, fno, the value, refvar and u
    list,         // the typedef name, the tag, fno, the element and next
    enumeration,  // the typedef name, the tag, fno
    single,       // the typedef name, the tag, fno, the fields
    union_form,   // the typedef name, the tag, fno, the union's members (see below), u
    token_table,  // MAXTOKS, tokens, strtok and fno; its rows are the defines of tok
    prototype,    // the function; the first of a predicate, then its parameters
  };
  Form form;
  Name owner;               // the domain or predicate it declares; empty for the prelude
  std::uint32_t first = 0;  // the entries first .. first + count - 1
  std::uint32_t count = 0;
  std::string_view layout;  // of a prelude macro: the tabs after its name
  // The entries it refers to beyond its own: of a token table, its rows (the defines of tok); of
  // a prototype, its parameters. The prototypes of one predicate have the same parameters, which
  // are the entries of the first of them, with a scope of their own.
  std::uint32_t refers_first = 0;
  std::uint32_t refers_count = 0;
  // Of a prototype: its flow pattern (a parameter with the flow "o" has its type and "*"), and
  // whether the prototype before it is of the same predicate.
  Flows flows;
  bool same_parameters = false;
};
// In the union form, a member of the union is in the union's scope. The member of an alternative
// with several arguments, an unnamed structure of the type kUnnamedStructure, follows its fields,
// which have a scope of their own; u and fno are in the structure's scope.
inline constexpr std::string_view kUnnamedStructure = "struct {...} ";

class CModel {
 public:
  // The model of the facts, whose names it enters in `symbols`; its memory is `arena`'s.
  CModel(const FactDb& db, Symbols& symbols, Arena& arena);

  std::span<const CEntry> entries() const { return entries_; }
  std::span<const CDecl> decls() const { return decls_; }
  std::span<const CEntry> entries_of(const CDecl& d) const {
    return std::span<const CEntry>(entries_).subspan(d.first, d.count);
  }
  std::span<const CEntry> referred_by(const CDecl& d) const {
    return std::span<const CEntry>(entries_).subspan(d.refers_first, d.refers_count);
  }
  // The translation's name table, which holds the C texts.
  Symbols& symbols() const { return symbols_; }

 private:
  class Builder;
  Symbols& symbols_;
  std::pmr::vector<CEntry> entries_;
  std::pmr::vector<CDecl> decls_;
};

// The tab string after the macro name of a define line of `line_length` characters (the leading
// newline and "#define " included).
std::string_view define_tabs(std::size_t line_length);

}  // namespace declgen
