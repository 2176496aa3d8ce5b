#include <string>
#include <vector>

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
  const auto conv = hole<"conv">(std::string_view(p.language == "pascal" ? "pascal" : "cdecl"));
  const auto name = [&](std::int16_t n) {
    return [&p, this, n] {
      if (p.ext.given) {
        out_ << p.ext.text;
      } else {
        emit<"$name$_$n$">(out_, hole<"name">(p.name), hole<"n">(n));
      }
    };
  };
  if (!p.parms.has_parms) {
    emit<"\n\nvoid far $conv$ $name$();">(out_, conv, hole<"name">(name(0)));
    return true;
  }
  const Names domains = p.parms.names;
  const std::vector<std::string> texts =
      p.flowpatterns.size() > 1 ? parameter_texts(domains) : std::vector<std::string>();
  std::int16_t n = 0;
  for (const Flows& flows : p.flowpatterns) {
    const auto params = [&] {
      selectors_.reset();
      for (std::size_t i = 0; i < domains.size() && i < flows.size(); ++i) {
        const auto type = [&] {
          texts.empty() ? write_type(out_, domains[i]) : put(out_, std::string_view(texts[2 * i]));
        };
        const auto selector = [&] {
          texts.empty() ? write_selector(out_, selectors_, domains[i])
                        : put(out_, std::string_view(texts[2 * i + 1]));
        };
        const auto pointer = [&] {
          if (flows[i] == "o") out_ << '*';
        };
        const auto comma = [&] {
          if (i + 1 < domains.size()) out_ << ',';
        };
        emit<"$type$$pointer$$selector$$comma$">(out_, hole<"type">(type), hole<"pointer">(pointer),
                                                 hole<"selector">(selector), hole<"comma">(comma));
      }
    };
    emit<"\n\nvoid far $conv$ $name$($params$);">(out_, conv, hole<"name">(name(n)),
                                                  hole<"params">(params));
    n = static_cast<std::int16_t>(n + 1);
  }
  return true;
}

// The type and the selector of each parameter are the same texts in every prototype of a
// predicate, for each prototype opens a selector scope of its own: a predicate with several flow
// patterns has them written once, here, and copied.
std::vector<std::string> CGen::parameter_texts(Names domains) {
  std::vector<std::string> texts;  // type, selector, type, selector ...
  StringSink sink;
  char buffer[512];
  Output text(sink, buffer, sizeof buffer);
  const auto take = [&] {
    text.flush();
    texts.push_back(sink.text());
    sink.text().clear();
  };
  selectors_.reset();
  for (const Name d : domains) {
    write_type(text, d);
    take();
    write_selector(text, selectors_, d);
    take();
  }
  return texts;
}

// A predicate whose prototypes cannot be written is passed over.
void CGen::gen_prototypes() {
  for (const auto& p : db_.cpreds()) write_prototypes(p);
}

}  // namespace declgen
