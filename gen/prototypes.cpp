#include "gen/gen.h"
#include "store/cident.h"

namespace declgen {
namespace {

// The calling convention of a prototype; empty for a language that gets no prototype.
std::string_view call_conv(Name language) {
  if (language == "pascal") return "\n\nvoid far pascal ";
  if (language == "c") return "\n\nvoid far cdecl ";
  return {};
}

void write_proto_name(Gen g, const CPred& p, std::int16_t n) {
  if (p.ext.given) {
    g.out << p.ext.text;
  } else {
    g.out << p.name << '_' << n;
  }
}

}  // namespace

void gen_prototypes(Gen g) {
  for (const auto& p : g.db.cpreds()) {
    const std::string_view conv = call_conv(p.language);
    if (conv.empty()) continue;
    if (!p.parms.has_parms) {
      g.out << conv;
      write_proto_name(g, p, 0);
      g.out << "();";
      continue;
    }
    const Names& domains = p.parms.names;
    std::int16_t n = 0;
    for (const Flows& flows : p.flowpatterns) {
      reset_selectors(g.db);
      g.out << conv;
      write_proto_name(g, p, n);
      g.out << '(';
      // The flow patterns have been checked: one flow, i or o, per parameter.
      for (std::size_t i = 0; i < domains.size() && i < flows.size(); ++i) {
        write_type(g, domains[i]);
        if (flows[i] == "o") g.out << '*';
        write_selector(g.db, g.out, domains[i]);
        if (i + 1 < domains.size()) g.out << ',';
      }
      g.out << ");";
      n = static_cast<std::int16_t>(n + 1);
    }
  }
}

}  // namespace declgen
