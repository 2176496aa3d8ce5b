#include "gen/gen.h"
#include "store/cident.h"

namespace declgen {
namespace {

// Writes the calling convention of a prototype; fails, writing nothing, for a language that
// gets no prototype.
bool write_call_conv(Gen g, Name language) {
  if (language == "pascal") {
    g.out << "\n\nvoid far pascal ";
  } else if (language == "c") {
    g.out << "\n\nvoid far cdecl ";
  } else {
    return false;
  }
  return true;
}

void write_proto_name(Gen g, const CPred& p, std::int16_t n) {
  if (p.ext.given) {
    g.out << p.ext.text;
  } else {
    write_lower(g.out, p.name);
    g.out << '_' << n;
  }
}

void write_param(Gen g, Name domain, Name flow) {
  write_type(g, domain);
  if (flow == "o") g.out << '*';
  write_selector(g.db, g.out, domain);
}

// One parameter per domain, with the flow at the same position; the flow patterns have been
// checked to give one flow, i or o, per parameter.
void write_param_list(Gen g, Names domains, Flows flows) {
  for (std::size_t i = 0; i < domains.size() && i < flows.size(); ++i) {
    write_param(g, domains[i], flows[i]);
    if (i + 1 < domains.size()) g.out << ',';
  }
}

}  // namespace

// The prototypes of one predicate: one per flow pattern, or one without parameters for a
// predicate without parameter list. Fails for a language other than c and pascal.
bool write_prototypes(Gen g, const CPred& p) {
  if (!p.parms.has_parms) {
    if (!write_call_conv(g, p.language)) return false;
    write_proto_name(g, p, 0);
    g.out << "();";
    return true;
  }
  std::int16_t n = 0;
  for (const Flows& flows : p.flowpatterns) {
    reset_selectors(g.db);
    if (!write_call_conv(g, p.language)) return false;
    write_proto_name(g, p, n);
    g.out << '(';
    write_param_list(g, p.parms.names, flows);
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
