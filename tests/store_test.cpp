/*
 * Runs declaration sources through scan, parse and assert into a fact database, then checks the
 * reference closure, the referred walk and the standard domains settled from those facts. The same
 * fixture object carries the text, arena, symbols, tokens and tree, so facts can be queried for as
 * long as it lives. Separate tests cover the bounded edit distance, the numbering of repeated or
 * reserved member names, and the tabs after a macro name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/edits.h"
#include "front/parser.h"
#include "front/scanner.h"
#include "gen/cident.h"
#include "gen/gen.h"
#include "store/assert.h"
#include "tests/cat.h"

namespace declgen {
namespace {

using test::cat;

// Scans, parses and asserts a source; the tree stays alive with the facts.
struct Asserted {
  // The order is fixed: each step reads what the one before it filled in, and both closures run
  // only after all declarations are asserted. The scan reads the member copy of the text, so the
  // tokens' source lives as long as they do, even when the argument was a temporary.
  explicit Asserted(std::string_view text) : source(text) {
    EXPECT_TRUE(scan(source, symbols, tokens).ok());
    tree = parse(tokens, errors, arena);
    EXPECT_TRUE(tree.has_value());
    assert_decls(*tree, db);
    propagate_references(db);
    collect_referred(db);
  }
  Name name(std::string_view text) { return db.name(text); }
  std::string source;
  // Must stay declared before symbols and db, which are both initialised with it; members are
  // built in this order and destroyed in reverse.
  Arena arena;
  Symbols symbols{arena};
  Tokens tokens;
  ErrorRecord errors;
  std::optional<DeclSections> tree;
  FactDb db{symbols, arena};
};

template <typename Seq>
std::string join(const Seq& names) {
  std::string s;
  for (const auto n : names) s.append(s.empty() ? "" : " ").append(n);
  return s;
}

// The bounded distance of the suggestions: exact up to the limit, limit + 1 past it, and never
// below the true distance for names whose byte sets differ.
TEST(EditDistance, BoundedBySuggestionLimit) {
  struct Case {
    std::string_view a, b;
    std::size_t limit, want;
  };
  // Equal names do not always give 0: at 251 characters, one more than the longest identifier the
  // scanner accepts, the result is limit + 1, here 3.
  const std::string long_name(251, 'a');
  const Case cases[] = {
      {"shape", "shape", 2, 0},
      {"shap", "shape", 2, 1},
      {"languag", "language", 2, 1},
      {"lnaguage", "language", 2, 2},
      {"integr", "integer", 2, 1},
      {"cpp", "c", 2, 2},
      {"abc", "xyz", 2, 3},
      {"a", "abcd", 2, 3},
      {"ab", "ba", 1, 2},
      {"", "ab", 2, 2},
      {long_name, long_name, 2, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edit_distance(c.a, c.b, c.limit), c.want) << c.a << " " << c.b;
    EXPECT_EQ(edit_distance(c.b, c.a, c.limit), c.want) << c.b << " " << c.a;
    // The byte-bin test may reject only pairs past the limit. If it refused a pair within it, a
    // valid suggestion would be lost, so each such pair must pass.
    if (c.want <= c.limit) {
      EXPECT_TRUE(bins_within(byte_bins(c.a), byte_bins(c.b), c.limit));
    }
  }
  EXPECT_FALSE(bins_within(byte_bins("abc"), byte_bins("xyz"), 2));
}

TEST(Assert, ReferenceAndReferredOrder) {
  Asserted a(
      "domains\n  shape = circle(real) ; square(real) ; empty\n  shapes = shape*\n"
      "  count = integer\nglobal domains\n  ilist = reference integer*\n"
      "  node = reference n(count, ilist)\nglobal predicates\n"
      "  determ area(shape, real) - (i,o) language c as \"_area\"\n"
      "  total(shapes, count) - (i,o) language c\n  reset language pascal\n  show(shape) - (i)\n"
      "database - facts\n  nondeterm known_shape(symbol)\ndatabase\n  flag\n");
  // ilist makes integer a reference, and node does the same for its arguments count and ilist.
  EXPECT_EQ(join(a.db.refdoms()), "count integer ilist node");
  // The walk starts from the parameters of the global predicates, so ilist and node are absent
  // although declared global, and so is symbol, which only a database predicate uses.
  EXPECT_EQ(join(a.db.referred()), "shape real shapes count integer");
  // area, total and reset count; show has no language clause and is left out.
  ASSERT_EQ(a.db.cpreds().size(), 3u);
  EXPECT_EQ(a.db.cpreds()[2].name, "reset");
  EXPECT_FALSE(a.db.cpreds()[2].parms.has_parms);
  ASSERT_NE(a.db.first_dom(a.name("facts")), nullptr);
  // A database section without a name puts its predicates in the domain dbasedom.
  EXPECT_EQ(a.db.first_dom(a.name("dbasedom"))->alts.front().functor, "flag");
}

TEST(Assert, ClosuresFollowTheirRules) {
  // A reference list of a compound makes its argument domains references, but not a synonym's
  // base; the referred walk follows synonym bases and ends on recursion.
  Asserted a(
      "domains l = reference t* t = t(t, s, u); leaf s = integer u = x* x = string "
      "a, b = reference integer* "
      "global predicates p(l, b) - (i,i) language c q() - () language c r language c");
  // integer is here through the lists a and b, not through its synonym s. x is here as the element
  // of u, but its base string is not.
  EXPECT_EQ(join(a.db.refdoms()), "integer x u s t l a b");
  EXPECT_FALSE(a.db.is_refdom(a.name("string")));
  EXPECT_EQ(join(a.db.referred()), "l t s integer u x string b");
}

// Each of the 20000 domains refers to the next, so a walk that recursed once per link would need
// as many frames. The last name, d20000, is used but never declared, and still counts: 20001
// referred domains.
TEST(Assert, DeepChainsNeedNoDeepStack) {
  std::string text = "domains ";
  constexpr int n = 20000;
  for (int i = 0; i < n; ++i) {
    text.append("d").append(std::to_string(i)) +=
        " = reference f(d" + std::to_string(i + 1) + ")\n";
  }
  text += "global predicates p(d0) - (i) language c";
  Asserted a(text);
  EXPECT_EQ(a.db.referred().size(), static_cast<std::size_t>(n + 1));
  EXPECT_EQ(a.db.referred().back(), std::string("d").append(std::to_string(n)));
  EXPECT_TRUE(a.db.is_refdom(a.name("d20000")));
}

// Settled before any C text is written: the generator reads the facts, never changes them.
TEST(Assert, StandardDomainsAreSettledFromTheFacts) {
  Asserted a(
      "domains file = out ; log(string) place = p\n"
      "global predicates p(reg, file, place) - (i,i,i) language c");
  settle_standard_domains(a.db);
  auto functors = [&](std::string_view d) {
    std::vector<std::string> f;
    // One name can have several facts, so each gives its own string; place has two.
    for (const DomFact& fact : a.db.doms(a.name(d))) {
      const Righthand* body = fact.body;
      std::string s;
      for (const auto& alt : body->alts) s += cat(s.empty() ? "" : " ", alt.functor);
      // The argument count is added only for a body with a single alternative, as in "p/0" and
      // "reg/8".
      if (body->alts.size() == 1) s += cat("/", std::to_string(body->alts[0].args.size()));
      f.push_back(s);
    }
    return f;
  };
  // The declared file is replaced by one with the standard files in front; the declared place
  // stays first and the standard one follows.
  EXPECT_EQ(functors("file"),
            std::vector<std::string>{"keyboard screen stdin stdout stderr com1 printer out log"});
  EXPECT_EQ(functors("place"), (std::vector<std::string>{"p/0", "in_memory in_ems in_file"}));
  EXPECT_EQ(functors("reg"), std::vector<std::string>{"reg/8"});
}

// Declaring file is not enough: no global predicate reaches it here, so it keeps its one
// alternative, and reg and place are not created.
TEST(Assert, StandardDomainsOnlyWhenReferred) {
  Asserted a("domains file = out global predicates p(integer) - (i) language c");
  settle_standard_domains(a.db);
  EXPECT_EQ(a.db.first_dom(a.name("file"))->alts.size(), 1u);
  EXPECT_EQ(a.db.first_dom(a.name("reg")), nullptr);
  EXPECT_EQ(a.db.first_dom(a.name("place")), nullptr);
}

std::string selectors(Symbols& symbols, Selectors& s,
                      std::initializer_list<std::string_view> names) {
  StringSink sink;
  {
    // The inner scope destroys out before the sink's text is read.
    Output out(sink);
    for (const auto n : names) {
      write_selector(out, s, symbols.intern(n));
      out << ' ';
    }
  }
  return sink.text();
}

TEST(Selectors, CountersAndReservedWords) {
  Arena arena;
  Symbols symbols{arena};
  Selectors s;
  // An ordinary name is written plain once and then numbered from _0, while a C word is numbered
  // from its first use.
  EXPECT_EQ(selectors(symbols, s, {"integer", "integer", "integer", "char", "char", "long"}),
            "integer integer_0 integer_1 char_0 char_1 long_0 ");
  // The counters live in s, so a second call goes on at integer_2 until reset().
  EXPECT_EQ(selectors(symbols, s, {"integer"}), "integer_2 ");
  s.reset();
  EXPECT_EQ(selectors(symbols, s, {"next", "fno", "integer", "asm", "while", "whiles", "in"}),
            "next fno integer asm_0 while_0 whiles in ");
  s.reset();
  // Every C word, and names that differ from one in length or a letter.
  EXPECT_EQ(
      selectors(
          symbols, s,
          {"asm",     "auto",     "break",  "case",     "cdecl",  "char",      "const",  "continue",
           "default", "do",       "double", "else",     "enum",   "extern",    "far",    "float",
           "for",     "goto",     "huge",   "if",       "int",    "interrupt", "long",   "near",
           "pascal",  "register", "return", "short",    "signed", "sizeof",    "static", "struct",
           "switch",  "typedef",  "union",  "unsigned", "void",   "volatile",  "while"}),
      "asm_0 auto_0 break_0 case_0 cdecl_0 char_0 const_0 continue_0 default_0 do_0 "
      "double_0 else_0 enum_0 extern_0 far_0 float_0 for_0 goto_0 huge_0 if_0 int_0 "
      "interrupt_0 long_0 near_0 pascal_0 register_0 return_0 short_0 signed_0 sizeof_0 "
      "static_0 struct_0 switch_0 typedef_0 union_0 unsigned_0 void_0 volatile_0 while_0 ");
  EXPECT_EQ(selectors(symbols, s, {"cas", "casf", "c2577", "interrupts", "_if", "i", "Int"}),
            "cas casf c2577 interrupts _if i Int ");
  s.reset();
  // With this set, next, refvar and fno are numbered from their first use like C words, so the
  // second next becomes next_1.
  s.member_names_reserved = true;
  EXPECT_EQ(selectors(symbols, s, {"next", "refvar", "fno", "next", "int", "for", "inline"}),
            "next_0 refvar_0 fno_0 next_1 int_0 for_0 inline ");
}

TEST(Defines, TabRule) {
  // Line length = 9 + macro name length.
  const std::pair<std::size_t, std::string_view> cases[] = {
      {0, "\t\t\t"}, {7, "\t\t\t"}, {8, "\t\t"}, {15, "\t\t"},
      {16, "\t"},    {23, "\t"},    {24, "\t"},  {200, "\t"},
  };
  // The steps lie between lengths 16 and 17 (three tabs to two) and 24 and 25 (two to one); even
  // the longest name keeps one tab.
  for (const auto& [m, tabs] : cases) EXPECT_EQ(define_tabs(9 + m), tabs) << m;
}

}  // namespace
}  // namespace declgen
