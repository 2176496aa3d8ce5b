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
  // The type and the selector of each parameter are the same texts in every prototype of the
  // predicate, for each prototype opens a selector scope of its own: with several flow patterns,
  // they are written once and copied.
  std::vector<std::string_view> texts;  // type, selector, type, selector ...
  StringSink text_sink;
  if (p.flowpatterns.size() > 1) {
    std::vector<std::size_t> ends;
    {
      char buffer[512];
      Output text_out(text_sink, buffer, sizeof buffer);
      selectors_.reset();
      for (const Name d : domains) {
        write_type(text_out, d);
        text_out.flush();
        ends.push_back(text_sink.text().size());
        write_selector(text_out, selectors_, d);
        text_out.flush();
        ends.push_back(text_sink.text().size());
      }
    }
    const std::string_view all = text_sink.text();
    for (std::size_t k = 0, begin = 0; k < ends.size(); begin = ends[k++]) {
      texts.push_back(all.substr(begin, ends[k] - begin));
    }
  }
  std::int16_t n = 0;
  for (const Flows& flows : p.flowpatterns) {
    const auto params = [&] {
      selectors_.reset();
      for (std::size_t i = 0; i < domains.size() && i < flows.size(); ++i) {
        const auto type = [&] {
          texts.empty() ? write_type(out_, domains[i]) : put(out_, texts[2 * i]);
        };
        const auto selector = [&] {
          texts.empty() ? write_selector(out_, selectors_, domains[i])
                        : put(out_, texts[2 * i + 1]);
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

// A predicate whose prototypes cannot be written is passed over.
void CGen::gen_prototypes() {
  for (const auto& p : db_.cpreds()) write_prototypes(p);
}

}  // namespace declgen
