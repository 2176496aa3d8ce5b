// The declaration tree the parser builds. Its lists live in the parser's arena and its names
// view the text of the scan; both outlive the tree's users.
#pragma once

#include <span>
#include <string_view>

#include "base/names.h"

namespace declgen {

using Names = std::span<const Name>;

// One alternative of a compound domain: cmp(functor, args) or atom(functor).
struct Alternative {
  bool is_cmp = false;
  Name functor;
  Names args;
};
using Alternatives = std::span<const Alternative>;

// The right-hand side of a domain declaration.
struct Righthand {
  enum Kind { listdom = 1, basisdom, alternatives };
  Kind kind = alternatives;
  Name name;          // element domain of listdom, base of basisdom
  Alternatives alts;  // alternatives
};

enum class Mode { determ = 1, nondeterm, none };

// parms(names) or none.
struct ParmSpec {
  bool has_parms = false;
  Names names;
};

using Flows = Names;
using FlowPatterns = std::span<const Flows>;

// language_(name) or prolog.
struct Language {
  bool given = false;
  Name name;
};

// extname(text) or none.
struct ExtSpec {
  bool given = false;
  std::string_view text;
};

struct DomDef {
  Names names;
  bool reference = false;
  Righthand body;
};

// pred(mode, name, parmspec) of a predicates section, dba(...) of a database section.
struct PredDef {
  Mode mode = Mode::none;
  Name name;
  ParmSpec parms;
};

// pred(mode, name, parmspec, flowpatterns, language, extspec) or nullarg(mode, name, language,
// extspec) of a global predicates section.
struct GlobPred {
  bool nullarg = false;
  Mode mode = Mode::none;
  Name name;
  ParmSpec parms;
  FlowPatterns flowpatterns;
  Language language;
  ExtSpec ext;
};

struct DeclSection {
  enum Kind { domdecl = 1, globpreddecl, preddecl, dbadecl1, dbadecl };
  Kind kind = domdecl;
  Name dbname;                          // dbadecl1
  std::span<const DomDef> domdefs;      // domdecl
  std::span<const GlobPred> globpreds;  // globpreddecl
  std::span<const PredDef> preddefs;    // preddecl, dbadecl1, dbadecl
};

using DeclSections = std::span<const DeclSection>;

}  // namespace declgen
