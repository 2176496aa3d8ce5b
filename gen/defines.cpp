#include "gen/gen.h"
#include "store/cident.h"

namespace declgen {

std::string_view define_tabs(std::size_t line_length) {
  const std::size_t m = line_length - 9;
  const std::size_t q = m / 8;
  return q < 3 ? std::string_view("\t\t\t").substr(0, 3 - q) : "\t";
}

std::int16_t write_functor_defines(Gen g, Name type_name, const Alternatives& alts) {
  std::int16_t n = 1;
  for (const auto& a : alts) {
    g.out << "\n#define ";
    write_lower(g.out, type_name);
    g.out << '_';
    write_lower(g.out, a.functor);
    g.out << define_tabs(9 + type_name.size() + 1 + a.functor.size()) << n;
    n = static_cast<std::int16_t>(n + 1);
  }
  g.out << '\n';
  return static_cast<std::int16_t>(n - 1);
}

void write_token_table(Gen g, std::string_view type_name, const Alternatives& alts,
                       std::int16_t count) {
  if (type_name.size() != 3 || lower(type_name) != "tok") return;
  g.out << "\n\n\n#define MAXTOKS " << count << "\n\n";
  g.out << "struct {\n\tSTRING strtok;\n\tint fno;\n} tokens[MAXTOKS] = {";
  for (std::size_t i = 0; i < alts.size(); ++i) {
    g.out << "\n\t{\"\",tok_" << alts[i].functor << '}';
    if (i + 1 < alts.size()) g.out << ',';
  }
  g.out << "\n};\n";
}

}  // namespace declgen
