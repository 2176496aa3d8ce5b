#include "base/ascii.h"
#include "gen/emit.h"
#include "gen/gen.h"

namespace declgen {

// Three tabs after a macro name of up to 7 characters, two up to 15, one from 16 on: the numbers
// of names shorter than 24 characters stand in column 33.
std::string_view define_tabs(std::size_t line_length) {
  const std::size_t m = line_length - 9;
  const std::size_t q = m / 8;
  return q < 3 ? std::string_view("\t\t\t").substr(0, 3 - q) : "\t";
}

// The lines of one domain differ in the functor and the number only: the start of each line,
// "\n#define " and the domain's name and "_", is made once.
std::int16_t CGen::write_functor_defines(Name d, const Alternatives& alts) {
  line_start_ = "\n#define ";
  line_start_ += d.text();
  line_start_ += '_';
  std::int16_t n = 1;
  for (const auto& a : alts) {
    const std::size_t line_length = line_start_.size() + a.functor.size();
    emit<"$start$$functor$$tabs$$n$">(out_, hole<"start">(std::string_view(line_start_)),
                                      hole<"functor">(a.functor),
                                      hole<"tabs">(define_tabs(line_length)), hole<"n">(n));
    n = static_cast<std::int16_t>(n + 1);
  }
  emit<"\n">(out_);
  return static_cast<std::int16_t>(n - 1);
}

void CGen::write_token_table(Name d, const Alternatives& alts, std::int16_t count) {
  if (!same_ignoring_case(d, "tok")) return;
  emit<
      "\n\n\n#define MAXTOKS $count$\n"
      "\n"
      "struct {\n"
      "\tSTRING strtok;\n"
      "\tint fno;\n"
      "} tokens[MAXTOKS] = {">(out_, hole<"count">(count));
  for (std::size_t i = 0; i < alts.size(); ++i) {
    emit<"\n\t{\"\",tok_$functor$}$comma$">(
        out_, hole<"functor">(alts[i].functor),
        hole<"comma">(std::string_view(i + 1 < alts.size() ? "," : "")));
  }
  emit<"\n};\n">(out_);
}

}  // namespace declgen
