// The C text generator: prelude, typedefs with their functor-number defines and the token
// table, and prototypes.
#pragma once

#include <cstdint>
#include <string_view>

#include "front/tree.h"
#include "gen/output.h"
#include "store/facts.h"

namespace declgen {

struct Gen {
  FactDb& db;
  Output& out;
};

// The prelude, then the typedef pass. Runs while pro_resnames holds.
void gen_c_types(Gen g);
void write_prelude(Gen g);
void write_typedefs(Gen g);

// The C type of a field or parameter of domain `a`, with the separator before its name: written,
// or as a text of the facts, padded to whole words, that lasts until the facts of `a` change.
void write_type(Gen g, Name a);
std::string_view type_of(Gen g, Name a);
// One field per domain, `sep` between two fields.
void write_fields(Gen g, Names args, std::string_view sep);

// Functor-number defines of a domain's alternatives, then one newline; returns their count.
std::int16_t write_functor_defines(Gen g, Name type_name, const Alternatives& alts);
// The tab string after the macro name of a define line of `line_length` characters (the leading
// newline and "#define " included).
std::string_view define_tabs(std::size_t line_length);
// The token table, for the domain tok (in any letter case) only.
void write_token_table(Gen g, std::string_view type_name, const Alternatives& alts,
                       std::int16_t count);

// Whether predicates of `language` get prototypes: c and pascal ones do.
bool has_prototypes(Name language);
// One prototype per flow pattern of every c or pascal predicate.
void gen_prototypes(Gen g);
// The prototypes of one predicate; false (and nothing written) for another language.
bool write_prototypes(Gen g, const CPred& p);

}  // namespace declgen
