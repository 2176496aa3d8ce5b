#include "gen/emit.h"
#include "gen/gen.h"

namespace declgen {

bool has_prototypes(Name language) {
  return language == "c" || language == "pascal";
}

// The prototypes of one predicate: one per flow pattern, named name_0, name_1 ... or all by the
// external name; one without parameters for a predicate without parameter list. Each prototype
// is a selector scope of its own. The flow patterns have been checked to give one flow, i or o,
// per parameter ("o" makes it a pointer).
bool CGen::write_prototypes(const CPred& p) {
  if (!has_prototypes(p.language)) return false;
  const auto conv = hole("conv", std::string_view(p.language == "pascal" ? "pascal" : "cdecl"));
  const auto name = [&](std::int16_t n) {
    return [&p, this, n] {
      if (p.ext.given) {
        out_ << p.ext.text;
      } else {
        emit(out_, "$name$_$n$", hole("name", p.name), hole("n", n));
      }
    };
  };
  if (!p.parms.has_parms) {
    emit(out_, "\n\nvoid far $conv$ $name$();", conv, hole("name", name(0)));
    return true;
  }
  const Names domains = p.parms.names;
  std::int16_t n = 0;
  for (const Flows& flows : p.flowpatterns) {
    const auto params = [&] {
      selectors_.reset();
      for (std::size_t i = 0; i < domains.size() && i < flows.size(); ++i) {
        emit(out_, "$type$$pointer$$selector$$comma$",
             hole("type", [&] { write_type(domains[i]); }),
             hole("pointer", std::string_view(flows[i] == "o" ? "*" : "")),
             hole("selector", [&] { write_selector(out_, selectors_, domains[i]); }),
             hole("comma", std::string_view(i + 1 < domains.size() ? "," : "")));
      }
    };
    emit(out_, "\n\nvoid far $conv$ $name$($params$);", conv, hole("name", name(n)),
         hole("params", params));
    n = static_cast<std::int16_t>(n + 1);
  }
  return true;
}

// A predicate whose prototypes cannot be written is passed over.
void CGen::gen_prototypes() {
  for (const auto& p : db_.cpreds()) write_prototypes(p);
}

}  // namespace declgen
