// The C back end: the prelude, the typedefs with their functor-number defines and the token
// table, and the prototypes, written from the facts. Writing never changes a fact.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "base/arena.h"
#include "front/tree.h"
#include "gen/cident.h"
#include "gen/output.h"
#include "store/facts.h"

namespace declgen {

// The tab string after the macro name of a define line of `line_length` characters (the leading
// newline and "#define " included).
std::string_view define_tabs(std::size_t line_length);

// One C file being written, with the bookkeeping of the writers: which typedefs have been
// written, the selector scope, and the counters of the reference structure tags of each base.
class CGen {
 public:
  // Sized for every name of the facts, which writing adds none to. Its tables and texts are
  // taken from `arena`, the translation's, beside everything else the translation made.
  CGen(const FactDb& db, Output& out, Arena& arena)
      : db_(db),
        out_(out),
        arena_(arena),
        selectors_(db.name_count(), &arena),
        names_(db.name_count(), NameState{}, &arena),
        params_(&arena),
        param_ends_(&arena),
        line_start_(&arena) {}

  // The prelude, then the typedef pass, with the member names of the structures reserved.
  void gen_c_types();
  // One prototype per flow pattern of every c or pascal predicate.
  void gen_prototypes();

 private:
  void write_prelude();
  void write_typedefs();
  void gen_typedef(Name d, const Righthand& body);
  void write_reference_synonym(Name d, Name base);
  void write_union(const Alternatives& alts);
  // The C type of a field or parameter of domain `a`, with the separator before its name: a
  // function of the domain and of whether its typedef has been written. Each of the two texts is
  // made in the arena when first needed.
  std::string_view type_text(Name a) {
    NameState& s = state(a);
    std::string_view& text = s.known ? s.type_by_name : s.type_before;
    if (text.empty()) text = make_type_text(a, s.known);
    return text;
  }
  std::string_view make_type_text(Name a, bool known) const;
  // One field per domain, `sep` between two fields.
  void write_fields(Names args, std::string_view sep);
  // The structure tag of the next reference synonym of `base`: base_ref, then base_ref_1 ...
  std::string ref_struct_tag(Name base);

  // The define line of each alternative, then one newline; returns their count.
  std::int16_t write_functor_defines(Name d, const Alternatives& alts);
  // The token table, for the domain tok only.
  void write_token_table(Name d, const Alternatives& alts, std::int16_t count);

  // The prototypes of one predicate; false (and nothing written) for another language.
  bool write_prototypes(const CPred& p);
  // The parameter list of a prototype, all parameters passed by value, into params_.
  void make_parameter_list(Names domains);

  // What the writers know about one name.
  struct NameState {
    bool known = false;             // its typedef has been written
    std::int16_t globstruct = -1;   // the count of its reference structure tags, -1 for none
    std::string_view type_before;   // its type text before its typedef, empty until made
    std::string_view type_by_name;  // and after it
  };
  NameState& state(Name n) {
    if (n.id() >= names_.size()) names_.resize(n.id() + 64);
    return names_[n.id()];
  }
  bool known(Name n) const { return n.id() < names_.size() && names_[n.id()].known; }
  bool referred(std::string_view name) const;

  const FactDb& db_;
  Output& out_;
  Arena& arena_;
  Selectors selectors_;
  // By name number. A name is written as a type again and again: its two type texts are kept.
  std::pmr::vector<NameState> names_;

  // The parameter list of the current predicate, with the end of each parameter's type (where a
  // "*" goes for an output parameter) and the end of the parameter with its comma.
  struct ParamEnds {
    std::uint32_t type;
    std::uint32_t all;
  };
  std::pmr::string params_;
  std::pmr::vector<ParamEnds> param_ends_;
  // The start of the define lines of the current domain.
  std::pmr::string line_start_;
};

}  // namespace declgen
