// The declaration tree the parser builds. Its lists live in the parser's arena and its names
// view the text of the scan; both outlive the tree's users. Every name carries the byte offset of
// its token, so that what is said about a name can point at it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/names.h"

namespace declgen {

// A byte offset where there is no token, as for what the translator adds itself.
inline constexpr std::uint32_t kNoOffset = 0xFFFFFFFF;

// A name as written at one place: the name and the byte offset of its token.
struct Ident {
  Name name;
  std::uint32_t offset = kNoOffset;

  operator Name() const { return name; }
  std::string_view text() const { return name.text(); }
  std::size_t size() const { return name.size(); }
  friend bool operator==(const Ident& a, std::string_view b) { return a.name.text() == b; }
};

using Names = std::span<const Ident>;

// One alternative of a compound domain: cmp(functor, args) or atom(functor). The functor's
// offset is kept beside it rather than in an Ident, so that an alternative takes 32 bytes.
struct Alternative {
  Name functor;
  std::uint32_t functor_offset = kNoOffset;
  bool is_cmp = false;
  Names args;

  Ident functor_ident() const { return {functor, functor_offset}; }
};
using Alternatives = std::span<const Alternative>;

// The right-hand side of a domain declaration.
struct Righthand {
  enum Kind { listdom = 1, basisdom, alternatives };
  Kind kind = alternatives;
  Ident name;         // element domain of listdom, base of basisdom
  Alternatives alts;  // alternatives
};

enum class Mode { determ = 1, nondeterm, none };

// parms(names) or none.
struct ParmSpec {
  bool has_parms = false;
  Names names;
};

using Flows = Names;
// flowpat(flows), with the offset of the "(" that opens it.
struct FlowPattern {
  Flows flows;
  std::uint32_t offset = kNoOffset;
};
using FlowPatterns = std::span<const FlowPattern>;

// language_(name) or prolog.
struct Language {
  bool given = false;
  Ident name;
};

// extname(text) or none; the offset is that of the string's opening double quote.
struct ExtSpec {
  bool given = false;
  std::string_view text;
  std::uint32_t offset = kNoOffset;
};

struct DomDef {
  Names names;
  bool reference = false;
  Righthand body;
};

// pred(mode, name, parmspec) of a predicates section, dba(...) of a database section.
struct PredDef {
  Mode mode = Mode::none;
  Ident name;
  ParmSpec parms;
};

// pred(mode, name, parmspec, flowpatterns, language, extspec) or nullarg(mode, name, language,
// extspec) of a global predicates section.
struct GlobPred {
  bool nullarg = false;
  Mode mode = Mode::none;
  Ident name;
  ParmSpec parms;
  FlowPatterns flowpatterns;
  Language language;
  ExtSpec ext;
};

struct DeclSection {
  enum Kind { domdecl = 1, globpreddecl, preddecl, dbadecl1, dbadecl };
  Kind kind = domdecl;
  std::uint32_t offset = kNoOffset;     // of the keyword "database" (dbadecl1, dbadecl)
  Ident dbname;                         // dbadecl1
  std::span<const DomDef> domdefs;      // domdecl
  std::span<const GlobPred> globpreds;  // globpreddecl
  std::span<const PredDef> preddefs;    // preddecl, dbadecl1, dbadecl
};

using DeclSections = std::span<const DeclSection>;

}  // namespace declgen
