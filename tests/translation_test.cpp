#include "app/translate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace declgen {
namespace {

constexpr std::string_view kSource =
    "global domains\n  t = f(integer); g\nglobal predicates\n  p(t) - (i) language c\n";

std::string c_text(Translation& t) {
  StringSink sink;
  t.generate(sink);
  return sink.text();
}

// A second translation in the same object starts afresh: the text, facts and error record of the
// first are gone.
TEST(Translation, SecondTranslationStartsAfresh) {
  Translation t;
  ASSERT_EQ(t.prepare(std::string("domains\n  x = ")), Outcome::syntax_error);
  ASSERT_EQ(t.prepare(std::string(kSource)), Outcome::generated);
  EXPECT_EQ(t.screen(), "\n--->SCAN\n--->PARSE\n--->ASSERT\n--->GEN C TYPES");
  EXPECT_EQ(c_text(t), translate(kSource).c_text);
  ASSERT_EQ(t.prepare(std::string(kSource)), Outcome::generated);
  EXPECT_EQ(c_text(t), translate(kSource).c_text);
}

// What a later diagnostic needs: the reason and offset of a lexical error, the message and token
// offset of the syntax error shown. The screen text stays as it was.
TEST(Translation, ErrorPlaces) {
  Translation t;
  ASSERT_EQ(t.prepare(std::string("domains\n  x = \"open")), Outcome::lexical_error);
  EXPECT_EQ(t.scan_result().error, LexError::string_not_closed);
  EXPECT_EQ(t.scan_result().offset, 14u);
  EXPECT_EQ(t.screen(), "\n--->SCAN");

  ASSERT_EQ(t.prepare(std::string("domains\n  x = (")), Outcome::syntax_error);
  EXPECT_TRUE(t.scan_result().ok());
  EXPECT_EQ(t.syntax_error().message(), "Syntax error in d_alternative");
  EXPECT_EQ(t.syntax_error().offset(), 14);
  EXPECT_EQ(t.screen(),
            "\n--->SCAN\n--->PARSE\nSyntax error in d_alternative\nAt position: 15 in source\n"
            "Use GOTO POSITION in prolog system to locate place\n");
}

}  // namespace
}  // namespace declgen

namespace declgen {
namespace {

// The warnings of a source, each as "LINE:COL message" (notes as "LINE:COL note: message").
std::vector<std::string> warnings(std::string_view source) {
  const TranslateResult r = translate(source);
  std::vector<std::string> out;
  const std::string_view text = source_text(source);
  for (const Diagnostic& d : r.diagnostics) {
    if (d.severity == Severity::error) continue;
    const LineColumn at = line_column(text, d.offset);
    out.push_back(std::to_string(at.line) + ":" + std::to_string(at.column) + " " +
                  (d.severity == Severity::note ? "note: " : "") + d.message);
  }
  return out;
}

// The rules of the C checks that a case of its own shows best: what C takes together and what
// it does not.
TEST(Warnings, CNames) {
  const struct {
    std::string_view source;
    std::vector<std::string> expected;
  } cases[] = {
      // Compiles: no warning.
      {"global domains\n s = c(real) ; q(integer, integer)\n"
       "global predicates\n p(s, s, char) - (i,o,i)(o,o,o) language c\n",
       {}},
      // A language without prototypes writes no C name of its own.
      {"global predicates\n p(integer) - (i) language asm as \"6x\"\n", {}},
      // One external name for two prototypes: C takes them when their types agree...
      {"global predicates\n p(integer) - (i) language c as \"f\"\n"
       " q(integer) - (i) language c as \"f\"\n",
       {}},
      // ... or when one has no parameter list and the other no type the promotions change.
      {"global predicates\n p language c as \"f\"\n q(integer) - (o) language c as \"f\"\n", {}},
      {"global predicates\n p language c as \"f\"\n q(char) - (i) language c as \"f\"\n",
       {"3:30 'f' gives the function name f again, with other parameter types",
        "2:18 note: 'f' gives the function name f here"}},
      // Synonyms of one C type are one type.
      {"global domains\n a = integer\n b = integer\nglobal predicates\n"
       " p(a) - (i) language c as \"f\"\n q(b) - (i) language c as \"f\"\n",
       {}},
      // One functor twice: one macro, two values.
      {"global domains\n d = f ; f\nglobal predicates\n p(d) - (i) language c\n",
       {"2:10 'f' gives the macro d_f, which redefines the macro d_f",
        "2:6 note: 'f' gives the macro d_f here"}},
      // Functors that are words of C.
      {"global domains\n d = struct ; inline(real) ; restrict\n"
       "global predicates\n p(d) - (i) language c\n",
       {"2:6 'struct' gives the macro d_struct, which replaces the structure tag d_struct",
        "2:2 note: 'd' gives the structure tag d_struct here",
        "2:15 'inline' gives the member inline, which is a C keyword"}},
      // A predicate named "_" gives __0.
      {"global predicates\n _ language c\n",
       {"2:2 '_' gives the function name __0, which begins with two underscores, as the names "
        "the compilers predefine and reserve"}},
      {"global predicates\n p language c as \"int\"\n",
       {"2:18 'int' gives the function name int, which is a C keyword"}},
      // A declared domain named like a standard macro.
      {"global domains\n integer = f(real)\nglobal predicates\n p(integer) - (i) language c\n",
       {"2:2 'integer' gives the typedef name INTEGER, which is replaced by the macro INTEGER"}},
      // The functor-number macro of one domain is the member of another.
      {"global domains\n a = b ; c(a_b, real)\n a_b = e(real)\nglobal predicates\n"
       " p(a) - (i) language c\n",
       {"2:6 'b' gives the macro a_b, which replaces the member a_b",
        "2:12 note: 'a_b' gives the member a_b here"}},
  };
  for (const auto& c : cases) EXPECT_EQ(warnings(c.source), c.expected) << c.source;
}

// Warnings come in source order, each with its notes, and a check that meets one use twice says
// it once.
TEST(Diagnostics, SortedByWarningWithNotesAndOnce) {
  Diagnostics d;
  d.warning(Warning::c_name, 30, "c");
  d.note(5, "c's note");
  d.warning(Warning::c_name, 10, "a");
  d.warning(Warning::c_name, 30, "c");
  d.note(5, "c's note");
  d.warning(Warning::c_name, 10, "b");
  d.sort_warnings();
  d.error(40, "e");
  std::string order;
  for (const Diagnostic& x : d) order += x.message + ";";
  EXPECT_EQ(order, "a;b;c;c's note;e;");
  ASSERT_NE(d.error(), nullptr);
  EXPECT_EQ(d.warnings(), 3u);
}

// The source line is shown without a CR at its end, wherever the line ends.
TEST(Diagnostics, CrAtTheEndOfTheLineDropped) {
  for (const std::string_view text : {"a\r\nb\r", "a\r\nb\r\n", "a\nb\r"}) {
    const Diagnostic at_b{Severity::warning, static_cast<std::uint32_t>(text.find('b')), "m"};
    EXPECT_EQ(render("P", text, at_b).substr(0, 17), "P:2:1: warning: m") << text;
    EXPECT_EQ(render("P", text, at_b).substr(18), "b\n^\n") << text;
  }
}

}  // namespace
}  // namespace declgen
