#include <algorithm>
#include <cstring>

#include "gen/gen.h"
#include "store/cident.h"

namespace declgen {
namespace {

// The structure tag of a list or compound domain.
[[gnu::always_inline]] inline void write_tag(Gen g, Name d) {
  write_lower(g.out, d);
  g.out << "_struct";
}

// The structure tag of the next reference synonym of `base`: base_ref, then base_ref_1 ...
std::string ref_struct_tag(FactDb& db, Name base) {
  std::string tag(base);
  tag += "_ref";
  if (const std::int16_t* n = db.known_globstruct(base)) {
    const std::int16_t count = *n;
    db.set_known_globstruct(base, static_cast<std::int16_t>(count + 1));
    tag += '_';
    tag += std::to_string(count);
  } else {
    db.set_known_globstruct(base, 1);
  }
  return tag;
}

void write_union(Gen g, const Alternatives& alts) {
  for (const auto& a : alts) {
    if (!a.is_cmp) continue;
    reset_selectors(g.db);
    if (a.args.size() == 1) {
      g.out << "\n\t\t";
      write_type(g, a.args.front());
    } else {
      g.out << "\n\t\tstruct {\n\t\t\t";
      write_fields(g, a.args, "\n\t\t\t");
      g.out << "\n\t\t} ";
      reset_selectors(g.db);
    }
    write_selector(g.db, g.out, a.functor);
    g.out << ';';
  }
}

[[gnu::always_inline]] inline void gen_typedef(Gen g, Name d, const Righthand& body) {
  reset_selectors(g.db);
  switch (body.kind) {
    case Righthand::basisdom:
      if (g.db.is_refdom(d)) {
        const std::string r = ref_struct_tag(g.db, body.name);
        g.out << "\ntypedef\n  struct " << r << " {\n\tunsigned char fno;\n\tunion {\n\t\t";
        write_upper(g.out, body.name);
        g.out << ' ';
        write_selector(g.db, g.out, body.name);
        g.out << ";\n\t\tstruct " << r << " *refvar;\n\t} u;\n  } ";
      } else {
        g.out << "\ntypedef ";
        write_upper(g.out, body.name);
        g.out << '\t';
      }
      break;
    case Righthand::listdom:
      g.out << "\ntypedef\n  struct ";
      write_tag(g, d);
      g.out << " {\n\tunsigned char fno;\n\t";
      write_type(g, body.name);
      write_selector(g.db, g.out, body.name);
      g.out << ";\n\tstruct ";
      write_tag(g, d);
      g.out << " *next;\n  } ";
      break;
    case Righthand::alternatives: {
      const auto& alts = body.alts;
      const std::int16_t count = write_functor_defines(g, d, alts);
      g.out << "\ntypedef\n  struct ";
      write_tag(g, d);
      g.out << " {\n\tunsigned char fno;";
      const bool enumeration =
          std::none_of(alts.begin(), alts.end(), [](const Alternative& a) { return a.is_cmp; });
      if (enumeration) {
        g.out << "\n  } ";
      } else if (alts.size() == 1) {
        g.out << "\n\t";
        write_fields(g, alts.front().args, "\n\t");
        g.out << "\n  } ";
        write_upper(g.out, d);
        g.out << ';';
        return;  // no token table for the single form
      } else {
        g.out << "\n\tunion {";
        write_union(g, alts);
        g.out << "\n\t} u;\n  } ";
      }
      write_upper(g.out, d);
      g.out << ';';
      write_token_table(g, d, alts, count);
      return;
    }
  }
  write_upper(g.out, d);
  g.out << ';';
}

}  // namespace

namespace {

// The type text of a domain not written as a type before (or since its facts changed).
[[gnu::noinline]] std::string_view new_type_of(Gen g, Name a) {
  // Names have at most 250 characters and no A-Z; their texts are padded to whole words, and so
  // is the type text.
  char type[2 * 256];
  std::size_t n = 0;
  auto put = [&](std::string_view text) {
    std::memcpy(type + n, text.data(), text.size());
    n += text.size();
  };
  auto put_name = [&](std::string_view name) {
    copy_words(type + n, name.data(), name.size());
    n += name.size();
  };
  auto put_upper = [&](std::string_view name) {
    copy_upper_padded(type + n, name.data(), name.size());
    n += name.size();
  };
  const std::string_view text = a;
  const Righthand* body = g.db.first_dom(a);
  if (body != nullptr && (g.db.is_refdom(a) || body->kind != Righthand::basisdom)) {
    if (g.db.is_known(a)) {
      put_upper(text);
    } else {
      put("struct ");
      put_name(text);
      put("_struct");
    }
    put(" *");
  } else {
    put_upper(text);
    put(" ");
  }
  std::memset(type + n, 0, 8);
  return g.db.set_type_text(a, std::string_view(type, n));
}

// The same domain is written as a type again and again: its text is kept with its facts.
[[gnu::always_inline]] inline std::string_view cached_type_of(Gen g, Name a) {
  if (const std::string_view cached = g.db.type_text(a); !cached.empty()) return cached;
  return new_type_of(g, a);
}

}  // namespace

std::string_view type_of(Gen g, Name a) {
  return cached_type_of(g, a);
}

void write_type(Gen g, Name a) {
  const std::string_view type = cached_type_of(g, a);
  g.out.padded(type.data(), type.size());
}

void write_fields(Gen g, Names args, std::string_view sep) {
  bool first = true;
  for (const Name a : args) {
    if (!first) g.out << sep;
    first = false;
    write_type(g, a);
    write_selector(g.db, g.out, a);
    g.out << ';';
  }
}

void write_typedefs(Gen g) {
  // Synonyms first, then lists and compound domains, each in referred order.
  for (const bool synonyms : {true, false}) {
    for (const Name d : g.db.referred()) {
      for (const Righthand* body : g.db.doms(d)) {
        if ((body->kind == Righthand::basisdom) != synonyms) continue;
        g.out << '\n';
        gen_typedef(g, d, *body);
        g.db.add_known(d);
      }
    }
  }
}

}  // namespace declgen
