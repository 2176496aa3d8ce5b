#include "gen/write.h"

#include "gen/emit.h"

namespace declgen {
namespace {

// A member or parameter as it is written: its type text, then its name.
struct Member {
  const CEntry& e;
};
void put(Output& out, Member m) {
  out << m.e.type << m.e.name.text();
}
Member member(const CEntry& e) {
  return {e};
}

class Writer {
 public:
  Writer(const CModel& model, Output& out) : model_(model), out_(out) {}

  void run() {
    bool after_defines = false;
    for (const CDecl& d : model_.decls()) {
      const std::span<const CEntry> e = model_.entries_of(d);
      // Each domain begins with a line break: before its defines, or before its typedef.
      const bool typedef_form = d.form >= CDecl::synonym && d.form <= CDecl::union_form;
      if (typedef_form && !after_defines) emit<"\n">(out_);
      after_defines = d.form == CDecl::defines;
      switch (d.form) {
        case CDecl::macro:
          emit<"\n#define $name$$tabs$$value$">(out_, hole<"name">(e[0].name),
                                                hole<"tabs">(d.layout), hole<"value">(e[0].type));
          break;
        case CDecl::gap:
          emit<"\n">(out_);
          break;
        case CDecl::defines:
          defines(e);
          break;
        case CDecl::synonym:
          emit<"\ntypedef $type$\t$T$;">(out_, hole<"type">(e[0].type), hole<"T">(e[0].name));
          break;
        case CDecl::reference:
          emit<
              "\ntypedef\n"
              "  struct $tag$ {\n"
              "\t$fno$;\n"
              "\tunion {\n"
              "\t\t$value$;\n"
              "\t\t$refvar$;\n"
              "\t} $u$;\n"
              "  } $T$;">(out_, hole<"tag">(e[1].name), hole<"fno">(member(e[2])),
                          hole<"value">(member(e[3])), hole<"refvar">(member(e[4])),
                          hole<"u">(e[5].name), hole<"T">(e[0].name));
          break;
        case CDecl::list:
          emit<
              "\ntypedef\n"
              "  struct $tag$ {\n"
              "\t$fno$;\n"
              "\t$element$;\n"
              "\t$next$;\n"
              "  } $T$;">(out_, hole<"tag">(e[1].name), hole<"fno">(member(e[2])),
                          hole<"element">(member(e[3])), hole<"next">(member(e[4])),
                          hole<"T">(e[0].name));
          break;
        case CDecl::enumeration:
          emit<
              "\ntypedef\n"
              "  struct $tag$ {\n"
              "\t$fno$;\n"
              "  } $T$;">(out_, hole<"tag">(e[1].name), hole<"fno">(member(e[2])),
                          hole<"T">(e[0].name));
          break;
        case CDecl::single:
          emit<
              "\ntypedef\n"
              "  struct $tag$ {\n"
              "\t$fno$;\n"
              "\t$fields$\n"
              "  } $T$;">(out_, hole<"tag">(e[1].name), hole<"fno">(member(e[2])),
                          hole<"fields">([&] { fields(e.subspan(3), "\n\t"); }),
                          hole<"T">(e[0].name));
          break;
        case CDecl::union_form:
          emit<
              "\ntypedef\n"
              "  struct $tag$ {\n"
              "\t$fno$;\n"
              "\tunion {$members$\n"
              "\t} $u$;\n"
              "  } $T$;">(out_, hole<"tag">(e[1].name), hole<"fno">(member(e[2])),
                          hole<"members">([&] { union_members(e.subspan(3, e.size() - 4)); }),
                          hole<"u">(e.back().name), hole<"T">(e[0].name));
          break;
        case CDecl::token_table:
          token_table(d, e);
          break;
        case CDecl::prototype:
          emit<"\n\n$type$$name$($parameters$);">(
              out_, hole<"type">(e[0].type), hole<"name">(e[0].name),
              hole<"parameters">([&] { fields(e.subspan(1), ",", false); }));
          break;
      }
    }
  }

 private:
  // Members with ";" after each, or parameters; `sep` between two.
  void fields(std::span<const CEntry> e, std::string_view sep, bool semicolons = true) {
    for (std::size_t i = 0; i < e.size(); ++i) {
      if (i != 0) out_ << sep;
      out_ << e[i].type << e[i].name.text();
      if (semicolons) out_ << ';';
    }
  }

  void defines(std::span<const CEntry> e) {
    emit<"\n">(out_);
    for (const CEntry& m : e) {
      emit<"\n#define $name$$tabs$$n$">(out_, hole<"name">(m.name),
                                        hole<"tabs">(define_tabs(9 + m.name.size())),
                                        hole<"n">(m.type));
    }
    emit<"\n">(out_);
  }

  // A member of one argument stands in the union itself; the fields of an alternative with
  // several (or none) stand in an unnamed structure, whose member follows them.
  void union_members(std::span<const CEntry> e) {
    const std::uint32_t union_scope = e.back().scope;
    std::size_t i = 0;
    while (i < e.size()) {
      if (e[i].scope == union_scope && e[i].type != kUnnamedStructure) {
        emit<"\n\t\t$member$;">(out_, hole<"member">(member(e[i])));
        ++i;
        continue;
      }
      std::size_t end = i;
      while (e[end].scope != union_scope) ++end;
      emit<
          "\n\t\tstruct {\n"
          "\t\t\t$fields$\n"
          "\t\t} $name$;">(out_, hole<"fields">([&] { fields(e.subspan(i, end - i), "\n\t\t\t"); }),
                           hole<"name">(e[end].name));
      i = end + 1;
    }
  }

  void token_table(const CDecl& d, std::span<const CEntry> e) {
    emit<
        "\n\n\n#define $MAXTOKS$ $count$\n"
        "\n"
        "struct {\n"
        "\t$strtok$;\n"
        "\t$fno$;\n"
        "} $tokens$[$MAXTOKS$] = {">(out_, hole<"MAXTOKS">(e[0].name), hole<"count">(e[0].type),
                                     hole<"strtok">(member(e[2])), hole<"fno">(member(e[3])),
                                     hole<"tokens">(e[1].name));
    const std::span<const CEntry> rows = model_.entries().subspan(d.rows_first, d.rows_count);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i != 0) out_ << ',';
      emit<"\n\t{\"\",$row$}">(out_, hole<"row">(rows[i].name));
    }
    emit<"\n};\n">(out_);
  }

  const CModel& model_;
  Output& out_;
};

}  // namespace

void write_c_file(const CModel& model, Output& out) {
  Writer(model, out).run();
}

}  // namespace declgen
