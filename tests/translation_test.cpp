#include "app/translate.h"

#include <gtest/gtest.h>

#include "gen/model.h"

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

// The C model, as the language server reads it: every C name of the file in order, with its
// kind, scope, text, type text and source token.
TEST(CModel, EveryNameWithItsKindScopeTypeAndToken) {
  Translation t;
  const std::string source =
      "global domains\n  t = f(integer, integer) ; g\n  l = t*\n"
      "global predicates\n  p(l, integer) - (i,o)(o,i) language c\n";
  ASSERT_EQ(t.prepare(source), Outcome::generated);
  ASSERT_NE(t.c_model(), nullptr);
  std::vector<std::string> names;
  for (const CEntry& e : t.c_model()->entries()) {
    if (e.kind == CKind::macro && !e.from_source()) continue;  // the prelude
    std::string s = std::to_string(static_cast<int>(e.kind)) + " " + std::string(e.text.text()) +
                    " '" + std::string(e.type) + "'";
    if (e.from_source()) s += " @" + source.substr(e.offset, e.quote.size());
    names.push_back(s);
  }
  // macro 0, tag 1, typedef 2, member 3, function 4, parameter 5
  const std::vector<std::string> expected = {"2 L 'struct ' @l",
                                             "1 l_struct '' @l",
                                             "3 fno 'unsigned char '",
                                             "3 t 'struct t_struct *' @t",
                                             "3 next 'struct l_struct *'",
                                             "0 t_f '1' @f",
                                             "0 t_g '2' @g",
                                             "2 T 'struct ' @t",
                                             "1 t_struct '' @t",
                                             "3 fno 'unsigned char '",
                                             "3 integer 'INTEGER ' @integer",
                                             "3 integer_0 'INTEGER ' @integer",
                                             "3 f 'struct {...} ' @f",
                                             "3 u 'union '",
                                             "4 p_0 'void far cdecl ' @p",
                                             "5 l 'L *' @l",
                                             "5 integer 'INTEGER ' @integer",
                                             "4 p_1 'void far cdecl ' @p"};
  EXPECT_EQ(names, expected);
  // The members of one structure share a scope; the union's members have one of their own, the
  // fields of f another; the prototypes of p share their parameters.
  const auto e = t.c_model()->entries();
  const auto at = [&](std::string_view text, CKind kind) {
    for (const CEntry& x : e) {
      if (x.text == text && x.kind == kind) return x;
    }
    return CEntry{};
  };
  EXPECT_EQ(at("integer_0", CKind::member).scope, at("integer", CKind::member).scope);
  EXPECT_NE(at("f", CKind::member).scope, at("integer", CKind::member).scope);
  EXPECT_NE(at("u", CKind::member).scope, at("f", CKind::member).scope);
  EXPECT_EQ(at("l", CKind::parameter).scope, at("integer", CKind::parameter).scope);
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
    Diagnostics at_b;
    at_b.error(static_cast<std::uint32_t>(text.find('b')), "m");
    EXPECT_EQ(render("P", text, at_b).substr(0, 15), "P:2:1: error: m") << text;
    EXPECT_EQ(render("P", text, at_b).substr(16), "b\n^\n") << text;
  }
}

// A line longer than the window is cut around the byte: at its start, in its middle, at its end,
// "..." at each cut; the column stays the true one, and a tab before the byte stays a tab.
TEST(Diagnostics, LongLineShownAsAWindow) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += static_cast<char>('a' + i % 26);
  const std::string with_tab = line.substr(0, 140) + "\t" + line.substr(141);
  struct Case {
    std::string text;
    std::uint32_t at;
    std::string expected;  // the lines after the first
  };
  const std::string exactly = line.substr(0, kWindow);
  for (const Case& c : {
           Case{line, 0, line.substr(0, 117) + "...\n^\n"},
           Case{line, 60, line.substr(0, 117) + "...\n" + std::string(60, ' ') + "^\n"},
           Case{line, 150, "..." + line.substr(93, 114) + "...\n" + std::string(60, ' ') + "^\n"},
           Case{with_tab + "\n", 150,
                "..." + with_tab.substr(93, 114) + "...\n" + std::string(50, ' ') + "\t" +
                    std::string(9, ' ') + "^\n"},
           Case{line, 299, "..." + line.substr(183) + "\n" + std::string(119, ' ') + "^\n"},
           // At the end of the text, past a CR that is not shown.
           Case{line + "\r", 301, "..." + line.substr(183) + "\n" + std::string(121, ' ') + "^\n"},
           Case{exactly, 119, exactly + "\n" + std::string(119, ' ') + "^\n"},
           Case{exactly + "z", 0, exactly.substr(0, 117) + "...\n^\n"},
       }) {
    Diagnostics d;
    d.error(c.at, "m");
    const std::string shown = render("P", c.text, d);
    const std::string head = "P:1:" + std::to_string(c.at + 1) + ": error: m\n";
    ASSERT_EQ(shown.substr(0, head.size()), head) << c.at;
    EXPECT_EQ(shown.substr(head.size()), c.expected) << c.at;
  }
}

// Of one warning about one name, the first three uses are shown, each with its notes; then one
// note at the first use left out says how many were. Other names, warnings without a name and
// the error are shown in full; a limit of 0 shows all.
TEST(Diagnostics, RepeatsOfAWarningAboutOneName) {
  //                             x1 y1 x2 x3 y2 x4 x5 a  a  a  a
  const std::string_view text = "x  y  x  x  y  x  x  a  a  a  a  e";
  Diagnostics list;
  for (std::uint32_t at = 0; at < 33; at += 3) {
    const std::string name(1, text[at]);
    if (name == "a") {
      list.warning(Warning::c_name, at, "plain");
      continue;
    }
    list.warning(Warning::undeclared_domain, at, "'" + name + "' used", name);
    list.note(at + 1, name + "'s note");
  }
  list.sort_warnings();
  list.error(33, "the end");
  const auto said = [&](std::size_t limit) {
    std::string s;
    const std::string all = render("P", text, list, limit);
    for (std::size_t at = 0; at < all.size();) {
      // The first line of each diagnostic: its column and message.
      const std::size_t end = all.find('\n', at);
      const std::string first = all.substr(at, end - at);
      s +=
          first.substr(4, first.find(':', 4) - 4) + " " + first.substr(first.find(": ") + 2) + "\n";
      at = all.find('\n', all.find('\n', end + 1) + 1) + 1;
    }
    return s;
  };
  EXPECT_EQ(said(3),
            "1 warning: 'x' used [-Wundeclared-domain]\n2 note: x's note\n"
            "4 warning: 'y' used [-Wundeclared-domain]\n5 note: y's note\n"
            "7 warning: 'x' used [-Wundeclared-domain]\n8 note: x's note\n"
            "10 warning: 'x' used [-Wundeclared-domain]\n11 note: x's note\n"
            "16 note: 2 more uses of 'x' not shown\n"
            "13 warning: 'y' used [-Wundeclared-domain]\n14 note: y's note\n"
            "22 warning: plain [-Wc-name]\n25 warning: plain [-Wc-name]\n"
            "28 warning: plain [-Wc-name]\n31 warning: plain [-Wc-name]\n"
            "34 error: the end\n");
  EXPECT_NE(said(4).find("17 note: x's note\n19 note: 1 more use of 'x' not shown\n"),
            std::string::npos);
  const std::string all = said(0);
  EXPECT_EQ(all.find("not shown"), std::string::npos);
  EXPECT_NE(all.find("19 warning: 'x' used"), std::string::npos);
  EXPECT_EQ(all, said(5));
}

}  // namespace
}  // namespace declgen
