#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <string>

#include "front/parser.h"
#include "front/scanner.h"
#include "gen/gen.h"
#include "store/assert.h"
#include "store/cident.h"

namespace declgen {
namespace {

// Scans, parses and asserts a source; the tree stays alive with the facts.
struct Asserted {
  explicit Asserted(std::string_view text) {
    EXPECT_TRUE(scan(text, symbols, tokens));
    tree = parse(tokens, errors, arena);
    EXPECT_TRUE(tree.has_value());
    assert_decls(*tree, db);
    propagate_references(db);
    collect_referred(db);
  }
  Name name(std::string_view text) { return db.name(text); }
  Symbols symbols;
  Tokens tokens;
  ErrorRecord errors;
  Arena arena;
  std::optional<DeclSections> tree;
  FactDb db{symbols, arena};
};

template <typename Seq>
std::string join(const Seq& names) {
  std::string s;
  for (const auto n : names) s.append(s.empty() ? "" : " ").append(n);
  return s;
}

TEST(Assert, ReferenceAndReferredOrder) {
  Asserted a(
      "domains\n  shape = circle(real) ; square(real) ; empty\n  shapes = shape*\n"
      "  count = integer\nglobal domains\n  ilist = reference integer*\n"
      "  node = reference n(count, ilist)\nglobal predicates\n"
      "  determ area(shape, real) - (i,o) language c as \"_area\"\n"
      "  total(shapes, count) - (i,o) language c\n  reset language pascal\n  show(shape) - (i)\n"
      "database - facts\n  nondeterm known_shape(symbol)\ndatabase\n  flag\n");
  EXPECT_EQ(join(a.db.refdoms()), "count integer ilist node");
  EXPECT_EQ(join(a.db.referred()), "shape real shapes count integer");
  ASSERT_EQ(a.db.cpreds().size(), 3u);
  EXPECT_EQ(a.db.cpreds()[2].name, "reset");
  EXPECT_FALSE(a.db.cpreds()[2].parms.has_parms);
  ASSERT_NE(a.db.first_dom(a.name("facts")), nullptr);
  EXPECT_EQ(a.db.first_dom(a.name("dbasedom"))->alts.front().functor, "flag");
}

TEST(Assert, ClosuresFollowTheirRules) {
  // A reference list of a compound makes its argument domains references, but not a synonym's
  // base; the referred walk follows synonym bases and ends on recursion.
  Asserted a(
      "domains l = reference t* t = t(t, s, u); leaf s = integer u = x* x = string "
      "a, b = reference integer* "
      "global predicates p(l, b) - (i,i) language c q() - () language c r language c");
  EXPECT_EQ(join(a.db.refdoms()), "integer x u s t l a b");
  EXPECT_FALSE(a.db.is_refdom(a.name("string")));
  EXPECT_EQ(join(a.db.referred()), "l t s integer u x string b");
}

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

std::string selectors(FactDb& db, std::initializer_list<std::string_view> names) {
  StringSink sink;
  {
    Output out(sink);
    for (const auto n : names) {
      write_selector(db, out, db.name(n));
      out << ' ';
    }
  }
  return sink.text();
}

TEST(Selectors, CountersAndReservedWords) {
  Arena arena;
  Symbols symbols;
  FactDb db(symbols, arena);
  EXPECT_EQ(selectors(db, {"integer", "integer", "integer", "char", "char", "long"}),
            "integer integer_0 integer_1 char_0 char_1 long_0 ");
  EXPECT_EQ(selectors(db, {"integer"}), "integer_2 ");
  db.reset_selectors();
  EXPECT_EQ(selectors(db, {"next", "fno", "integer"}), "next fno integer ");
  db.reset_selectors();
  db.pro_resnames = true;
  EXPECT_EQ(selectors(db, {"next", "refvar", "fno", "next", "int", "for"}),
            "next_0 refvar_0 fno_0 next_1 int_0 for_0 ");
}

// Reserved words are looked up by the hash their names carry from the symbol table.
TEST(Selectors, NamesCarryTheHashOfTheirText) {
  Symbols symbols;
  for (const auto w : {"", "a", "asm", "interrupt", "refvar", "exactly8", "nine_char", "x_1\x81"}) {
    EXPECT_EQ(symbols.intern(w).hash(), Symbols::hash_of(w)) << w;
  }
}

TEST(Selectors, ReservedWords) {
  Arena arena;
  Symbols symbols;
  FactDb db(symbols, arena);
  for (const auto w : {"asm", "interrupt", "while", "cdecl", "huge"})
    EXPECT_TRUE(is_reserved(db, w)) << w;
  for (const auto w : {"fno", "next", "refvar", "whiles", "in", "", "inline"})
    EXPECT_FALSE(is_reserved(db, w)) << w;
  db.pro_resnames = true;
  for (const auto w : {"fno", "next", "refvar"}) EXPECT_TRUE(is_reserved(db, w)) << w;
}

TEST(Selectors, CaseMapping) {
  EXPECT_EQ(upper("shape_1\x81z"), "SHAPE_1\x81Z");
  EXPECT_EQ(lower("SHAPE_1\x9aZ"), "shape_1\x9az");
  // Names are turned to upper case eight bytes at a time: every byte in every place of a word,
  // next to neighbours that sit just outside a-z.
  for (int b = 0; b < 256; ++b) {
    for (int at = 0; at < 8; ++at) {
      unsigned char bytes[8] = {'`', '{', 'a', 'z', 0x7f, 0xe1, 0xfa, 'Z'};
      bytes[at] = static_cast<unsigned char>(b);
      std::uint64_t w;
      std::memcpy(&w, bytes, 8);
      w = upper_word(w);
      unsigned char got[8];
      std::memcpy(got, &w, 8);
      for (int k = 0; k < 8; ++k) {
        ASSERT_EQ(got[k], static_cast<unsigned char>(to_upper(static_cast<char>(bytes[k]))))
            << b << " at " << at;
      }
    }
  }
}

TEST(Defines, TabRule) {
  // Line length = 9 + macro name length.
  const std::pair<std::size_t, std::string_view> cases[] = {
      {0, "\t\t\t"}, {7, "\t\t\t"}, {8, "\t\t"}, {15, "\t\t"},
      {16, "\t"},    {23, "\t"},    {24, "\t"},  {200, "\t"},
  };
  for (const auto& [m, tabs] : cases) EXPECT_EQ(define_tabs(9 + m), tabs) << m;
}

}  // namespace
}  // namespace declgen
