#include <new>
#include <span>

#include "gen/gen.h"
#include "store/cident.h"

namespace declgen {

bool has_prototypes(Name language) {
  return language == "c" || language == "pascal";
}

namespace {

// The start of a prototype, with the calling convention of its language.
void write_call_conv(Gen g, Name language) {
  g.out << (language == "pascal" ? "\n\nvoid far pascal " : "\n\nvoid far cdecl ");
}

void write_proto_name(Gen g, const CPred& p, std::int16_t n) {
  if (p.ext.given) {
    g.out << p.ext.text;
  } else {
    write_lower(g.out, p.name);
    g.out << '_' << n;
  }
}

// The texts of one parameter: its type and its selector. They are the same in every prototype of
// a predicate, for the selectors of each prototype start afresh; a predicate with several flow
// patterns has them found once.
struct Param {
  std::string_view type;
  std::string_view selector;
};

// One parameter per domain, with the flow at the same position ("o" makes it a pointer); the flow
// patterns have been checked to give one flow, i or o, per parameter.
void write_param_list(Gen g, Names domains, Flows flows) {
  reset_selectors(g.db);
  for (std::size_t i = 0; i < domains.size() && i < flows.size(); ++i) {
    write_type(g, domains[i]);
    if (flows[i] == "o") g.out << '*';
    write_selector(g.db, g.out, domains[i]);
    if (i + 1 < domains.size()) g.out << ',';
  }
}
void write_param_list(Gen g, std::span<const Param> params, Flows flows) {
  for (std::size_t i = 0; i < params.size() && i < flows.size(); ++i) {
    g.out.padded(params[i].type.data(), params[i].type.size());
    if (flows[i] == "o") g.out << '*';
    g.out.padded(params[i].selector.data(), params[i].selector.size());
    if (i + 1 < params.size()) g.out << ',';
  }
}

std::span<const Param> params_of(Gen g, Names domains) {
  auto* params = static_cast<Param*>(
      g.db.arena().allocate_bytes(domains.size() * sizeof(Param), alignof(Param)));
  reset_selectors(g.db);
  for (std::size_t i = 0; i < domains.size(); ++i) {
    new (params + i) Param{type_of(g, domains[i]), selector_text(g.db, domains[i])};
  }
  return {params, domains.size()};
}

}  // namespace

// The prototypes of one predicate: one per flow pattern, or one without parameters for a
// predicate without parameter list. Fails for a language other than c and pascal.
bool write_prototypes(Gen g, const CPred& p) {
  if (!has_prototypes(p.language)) return false;
  if (!p.parms.has_parms) {
    write_call_conv(g, p.language);
    write_proto_name(g, p, 0);
    g.out << "();";
    return true;
  }
  std::span<const Param> params;
  if (p.flowpatterns.size() > 1) params = params_of(g, p.parms.names);
  std::int16_t n = 0;
  for (const Flows& flows : p.flowpatterns) {
    write_call_conv(g, p.language);
    write_proto_name(g, p, n);
    g.out << '(';
    if (params.empty()) {
      write_param_list(g, p.parms.names, flows);
    } else {
      write_param_list(g, params, flows);
    }
    g.out << ");";
    n = static_cast<std::int16_t>(n + 1);
  }
  return true;
}

void gen_prototypes(Gen g) {
  // A predicate whose prototypes cannot be written is passed over.
  for (const auto& p : g.db.cpreds()) write_prototypes(g, p);
}

}  // namespace declgen
