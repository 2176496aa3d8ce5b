/*
 * Writes the C typedefs of the referred domains to out_. write_typedefs hands each declaration to
 * gen_typedef, which chooses an alias, a reference cell, a list cell or a struct for alternatives.
 * Fields take their types from type_text and their names from write_selector; the names share
 * selectors_, which is reset where a new member scope starts.
 */
#include <algorithm>

#include "base/ascii.h"

#include "gen/emit.h"
#include "gen/gen.h"

namespace declgen {

// The C type of a field of a list, compound or reference domain is a pointer to its structure:
// by typedef name once that is written, by structure tag before. Standard domains and plain
// synonyms are written by value.
std::string_view CGen::make_type_text(Name a, bool known) const {
  const Righthand* body = db_.first_dom(a);
  // A name without a declaration is written by value, even if it is a reference domain. A list
  // domain foo gives "struct foo_struct *" before its typedef and "FOO *" after it.
  const bool pointer = body != nullptr && (db_.is_refdom(a) || body->kind != Righthand::basisdom);
  const bool by_tag = pointer && !known;
  const std::string_view before = by_tag ? "struct " : "";
  const std::string_view after = by_tag ? "_struct *" : pointer ? " *" : " ";
  const std::size_t size = before.size() + a.size() + after.size();
  char* const text = static_cast<char*>(arena_.allocate_bytes(size, 1));
  char* p = std::copy(before.begin(), before.end(), text);
  if (by_tag) {
    p = std::copy(a.text().begin(), a.text().end(), p);
  } else {
    copy_upper(a.text(), p);
    p += a.size();
  }
  std::copy(after.begin(), after.end(), p);
  return {text, size};
}

void CGen::write_fields(Names args, std::string_view sep) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Name a = args[i];
    emit<"$sep$$type$$selector$;">(out_, hole<"sep">(i == 0 ? std::string_view() : sep),
                                   hole<"type">(type_text(a)),
                                   hole<"selector">([&] { write_selector(out_, selectors_, a); }));
  }
}

std::string CGen::ref_struct_tag(Name base) {
  std::string tag(base.text());
  tag += "_ref";
  // While the counter is negative the tag gets no number and the counter becomes 1, so the first
  // three calls for foo give foo_ref, foo_ref_1 and foo_ref_2.
  std::int16_t& count = state(base).globstruct;
  if (count >= 0) {
    tag += '_';
    tag += std::to_string(count);
    count = static_cast<std::int16_t>(count + 1);
  } else {
    count = 1;
  }
  return tag;
}

void CGen::write_reference_synonym(Name d, Name base) {
  // Taken once, since each call moves the counter on and refvar has to point to the same struct
  // tag.
  const std::string tag = ref_struct_tag(base);
  emit<
      "\ntypedef\n"
      "  struct $tag$ {\n"
      "\tunsigned char fno;\n"
      "\tunion {\n"
      "\t\t$BASE$ $value$;\n"
      "\t\tstruct $tag$ *refvar;\n"
      "\t} u;\n"
      "  } $T$;">(out_, hole<"tag">(std::string_view(tag)), hole<"BASE">(Upper{base}),
                  hole<"value">([&] { write_selector(out_, selectors_, base); }),
                  hole<"T">(Upper{d}));
}

// Each member of the union is a selector scope of its own; so is the name of a member that holds
// the fields of several arguments.
void CGen::write_union(const Alternatives& alts) {
  for (const auto& a : alts) {
    if (!a.is_cmp) continue;
    selectors_.reset();
    const auto member = [&] { write_selector(out_, selectors_, a.functor); };
    if (a.args.size() == 1) {
      emit<"\n\t\t$type$$member$;">(out_, hole<"type">(type_text(a.args.front())),
                                    hole<"member">(member));
    } else {
      emit<
          "\n\t\tstruct {\n"
          "\t\t\t$fields$\n"
          "\t\t} $member$;">(out_, hole<"fields">([&] { write_fields(a.args, "\n\t\t\t"); }),
                             hole<"member">([&] {
                               // The fields have used this selector scope by now; without a second
                               // reset, a field named like the functor could change the member's
                               // name.
                               selectors_.reset();
                               member();
                             }));
    }
  }
}

void CGen::gen_typedef(Name d, const Righthand& body) {
  selectors_.reset();
  const auto T = hole<"T">(Upper{d});
  const auto tag = hole<"d">(d);
  switch (body.kind) {
    case Righthand::basisdom:
      if (db_.is_refdom(d)) {
        write_reference_synonym(d, body.name);
      } else {
        emit<"\ntypedef $BASE$\t$T$;">(out_, hole<"BASE">(Upper{body.name.text()}), T);
      }
      return;
    case Righthand::listdom:
      emit<
          "\ntypedef\n"
          "  struct $d$_struct {\n"
          "\tunsigned char fno;\n"
          "\t$type$$element$;\n"
          "\tstruct $d$_struct *next;\n"
          "  } $T$;">(out_, tag, hole<"type">(type_text(body.name)),
                      hole<"element">([&] { write_selector(out_, selectors_, body.name); }), T);
      return;
    case Righthand::alternatives:
      break;
  }
  const Alternatives& alts = body.alts;
  const std::int16_t count = write_functor_defines(d, alts);
  // Also true when there are no alternatives; with no arguments to hold, the struct needs only the
  // functor number.
  if (std::none_of(alts.begin(), alts.end(), [](const Alternative& a) { return a.is_cmp; })) {
    emit<
        "\ntypedef\n"
        "  struct $d$_struct {\n"
        "\tunsigned char fno;\n"
        "  } $T$;">(out_, tag, T);
    write_token_table(d, alts, count);
  } else if (alts.size() == 1) {
    // The single alternative is compound here, as the test above has failed, so its fields need no
    // union around them.
    emit<
        "\ntypedef\n"
        "  struct $d$_struct {\n"
        "\tunsigned char fno;\n"
        "\t$fields$\n"
        "  } $T$;">(out_, tag, hole<"fields">([&] { write_fields(alts.front().args, "\n\t"); }), T);
  } else {
    emit<
        "\ntypedef\n"
        "  struct $d$_struct {\n"
        "\tunsigned char fno;\n"
        "\tunion {$members$\n"
        "\t} u;\n"
        "  } $T$;">(out_, tag, hole<"members">([&] { write_union(alts); }), T);
    write_token_table(d, alts, count);
  }
}

// Synonyms first, then lists and compound domains, each in referred order.
void CGen::write_typedefs() {
  // A plain synonym has no struct tag to stand in for it, so its typedef must come before the
  // structs that use it; lists and compound domains can be named by tag earlier.
  for (const bool synonyms : {true, false}) {
    for (const Name d : db_.referred()) {
      for (const DomFact& f : db_.doms(d)) {
        if ((f.body->kind == Righthand::basisdom) != synonyms) continue;
        emit<"\n">(out_);
        gen_typedef(d, *f.body);
        // Set only after the text is out: inside its own struct the typedef name does not exist
        // yet, so a recursive field needs the tag.
        state(d).known = true;
      }
    }
  }
}

}  // namespace declgen
