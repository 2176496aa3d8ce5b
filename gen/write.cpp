#include "gen/write.h"

#include "gen/emit.h"

namespace declgen {
namespace {

// A member or parameter as it is written: its type text, then its name.
struct Member {
  const CEntry& e;
};
void put(Output& out, Member m) {
  out << m.e.type << m.e.text.text();
}
Member member(const CEntry& e) {
  return {e};
}

class Writer {
 public:
  Writer(const CModel& model, Output& out)
      : model_(model), out_(out), output_(model.symbols().find("o")) {}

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
          emit<"\n#define $name$$tabs$$value$">(out_, hole<"name">(e[0].text),
                                                hole<"tabs">(d.layout), hole<"value">(e[0].type));
          break;
        case CDecl::gap:
          emit<"\n">(out_);
          break;
        case CDecl::defines:
          defines(e);
          break;
        case CDecl::synonym:
          emit<"\ntypedef $type$\t$T$;">(out_, hole<"type">(e[0].type), hole<"T">(e[0].text));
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
              "  } $T$;">(out_, hole<"tag">(e[1].text), hole<"fno">(member(e[2])),
                          hole<"value">(member(e[3])), hole<"refvar">(member(e[4])),
                          hole<"u">(e[5].text), hole<"T">(e[0].text));
          break;
        case CDecl::list:
          emit<
              "\ntypedef\n"
              "  struct $tag$ {\n"
              "\t$fno$;\n"
              "\t$element$;\n"
              "\t$next$;\n"
              "  } $T$;">(out_, hole<"tag">(e[1].text), hole<"fno">(member(e[2])),
                          hole<"element">(member(e[3])), hole<"next">(member(e[4])),
                          hole<"T">(e[0].text));
          break;
        case CDecl::enumeration:
          emit<
              "\ntypedef\n"
              "  struct $tag$ {\n"
              "\t$fno$;\n"
              "  } $T$;">(out_, hole<"tag">(e[1].text), hole<"fno">(member(e[2])),
                          hole<"T">(e[0].text));
          break;
        case CDecl::single:
          emit<
              "\ntypedef\n"
              "  struct $tag$ {\n"
              "\t$fno$;\n"
              "\t$fields$\n"
              "  } $T$;">(out_, hole<"tag">(e[1].text), hole<"fno">(member(e[2])),
                          hole<"fields">([&] { fields(e.subspan(3), "\n\t"); }),
                          hole<"T">(e[0].text));
          break;
        case CDecl::union_form:
          emit<
              "\ntypedef\n"
              "  struct $tag$ {\n"
              "\t$fno$;\n"
              "\tunion {$members$\n"
              "\t} $u$;\n"
              "  } $T$;">(out_, hole<"tag">(e[1].text), hole<"fno">(member(e[2])),
                          hole<"members">([&] { union_members(e.subspan(3, e.size() - 4)); }),
                          hole<"u">(e.back().text), hole<"T">(e[0].text));
          break;
        case CDecl::token_table:
          token_table(d, e);
          break;
        case CDecl::prototype:
          prototype(d, e[0]);
          break;
      }
    }
  }

 private:
  // Members with ";" after each, `sep` between two.
  void fields(std::span<const CEntry> e, std::string_view sep) {
    for (std::size_t i = 0; i < e.size(); ++i) {
      if (i != 0) out_ << sep;
      put(out_, Member{e[i]});
      out_ << ';';
    }
  }

  // The prototypes of a predicate have the same parameters: their list is made once, and each
  // prototype is that list with a "*" after the type of each output parameter.
  void prototype(const CDecl& d, const CEntry& function) {
    const std::span<const CEntry> parameters = model_.referred_by(d);
    if (!d.same_parameters) {
      // Room for the whole list, so that it is not copied as it grows: each parameter is its
      // type, its name and a comma.
      std::size_t bound = 0;
      for (const CEntry& p : parameters) bound += p.type.size() + p.text.size() + 1;
      list_.clear();
      list_.reserve(bound);
      type_ends_.clear();
      type_ends_.reserve(parameters.size());
      for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i != 0) list_ += ',';
        list_ += parameters[i].type;
        type_ends_.push_back(list_.size());
        list_ += parameters[i].text.text();
      }
    }
    const auto list = [&] {
      const std::string_view all = list_;
      const std::size_t count = std::min(d.flows.size(), parameters.size());
      std::size_t from = 0;
      for (std::size_t i = 0; i < count; ++i) {
        if (d.flows[i].name != output_) continue;
        out_ << all.substr(from, type_ends_[i] - from) << '*';
        from = type_ends_[i];
      }
      out_ << all.substr(from);
    };
    emit<"\n\n$type$$name$($parameters$);">(out_, hole<"type">(function.type),
                                            hole<"name">(function.text), hole<"parameters">(list));
  }

  // The functor-number lines of one domain.
  void defines(std::span<const CEntry> e) {
    emit<"\n">(out_);
    for (const CEntry& m : e) {
      emit<"\n#define $name$$tabs$$n$">(out_, hole<"name">(m.text),
                                        hole<"tabs">(define_tabs(9 + m.text.size())),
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
                           hole<"name">(e[end].text));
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
        "} $tokens$[$MAXTOKS$] = {">(out_, hole<"MAXTOKS">(e[0].text), hole<"count">(e[0].type),
                                     hole<"strtok">(member(e[2])), hole<"fno">(member(e[3])),
                                     hole<"tokens">(e[1].text));
    const std::span<const CEntry> rows = model_.referred_by(d);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i != 0) out_ << ',';
      emit<"\n\t{\"\",$row$}">(out_, hole<"row">(rows[i].text));
    }
    emit<"\n};\n">(out_);
  }

  const CModel& model_;
  Output& out_;
  // The flow "o", compared by name: the flows are names of the translation's table.
  const Name output_;
  // The parameter list of the current predicate, all parameters by value, and where the type of
  // each ends.
  std::pmr::string list_;
  std::vector<std::size_t> type_ends_;
};

}  // namespace

void write_c_file(const CModel& model, Output& out) {
  Writer(model, out).run();
}

}  // namespace declgen
