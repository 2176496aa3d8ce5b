#include <algorithm>
#include <charconv>

#include "gen/emit.h"
#include "gen/gen.h"

namespace declgen {

// The prototypes of one predicate: one per flow pattern, named name_0, name_1 ... or all by the
// external name; one without parameters for a predicate without parameter list. The flow
// patterns have been checked to give one flow, i or o, per parameter ("o" makes it a pointer).
//
// Each prototype is a selector scope of its own, so the types and selectors are the same in every
// prototype of a predicate: the parameter list is made once, and each prototype is that text with
// a "*" after the type of each output parameter.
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
  make_parameter_list(p.parms.names);
  const std::string_view list = params_;
  std::int16_t n = 0;
  for (const FlowPattern& pattern : p.flowpatterns) {
    const Flows& flows = pattern.flows;
    const auto params = [&] {
      const std::size_t count = std::min(flows.size(), param_ends_.size());
      std::size_t from = 0;
      for (std::size_t i = 0; i < count; ++i) {
        if (flows[i] != "o") continue;
        out_ << list.substr(from, param_ends_[i].type - from) << '*';
        from = param_ends_[i].type;
      }
      if (count != 0) out_ << list.substr(from, param_ends_[count - 1].all - from);
    };
    emit<"\n\nvoid far $conv$ $name$($params$);">(out_, conv, hole<"name">(name(n)),
                                                  hole<"params">(params));
    n = static_cast<std::int16_t>(n + 1);
  }
  return true;
}

// The list is written in place in a text as long as it can be: each parameter is its type, its
// selector with at most "_" and five digits, and a comma.
void CGen::make_parameter_list(Names domains) {
  std::size_t bound = 0;
  for (const Ident& d : domains) bound += type_text(d).size() + d.size() + 7;
  params_.resize(bound);
  param_ends_.clear();
  selectors_.reset();
  char* const begin = params_.data();
  // Writes in place, as write_selector needs it.
  struct InPlace {
    char* p;
    char* end;
    InPlace& operator<<(std::string_view text) {
      Output::copy_text(p, text.data(), text.size());
      p += text.size();
      return *this;
    }
    InPlace& operator<<(char c) {
      *p++ = c;
      return *this;
    }
    InPlace& operator<<(std::int16_t n) {
      p = std::to_chars(p, end, n).ptr;
      return *this;
    }
  } out{begin, begin + bound};
  for (std::size_t i = 0; i < domains.size(); ++i) {
    const Name d = domains[i];
    out << type_text(d);
    const auto type_end = static_cast<std::uint32_t>(out.p - begin);
    write_selector(out, selectors_, d);
    if (i + 1 < domains.size()) out << ',';
    param_ends_.push_back({type_end, static_cast<std::uint32_t>(out.p - begin)});
  }
  params_.resize(static_cast<std::size_t>(out.p - begin));
}

// A predicate whose prototypes cannot be written is passed over.
void CGen::gen_prototypes() {
  for (const auto& p : db_.cpreds()) write_prototypes(p);
}

}  // namespace declgen
