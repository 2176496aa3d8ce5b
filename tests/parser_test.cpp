/*
 * Scans short declaration texts, parses them and flattens the sections to one line, which tables
 * of cases compare with literal strings. The small functions at the top each render one kind of
 * node and are called from the outside in, ending at names(). tree() runs scan and then parse, and
 * it renders a failure as a string too, so accepted and rejected inputs share one form of table.
 * The later tests bypass tree() to look at what it doesn't show: byte offsets, recorded
 * expectations, the domains used and the printed report.
 */
#include "front/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/scanner.h"
#include "tests/cat.h"

namespace declgen {
namespace {

using test::cat;

// The brackets stay for an empty list, so r() renders as parms[] and the flow pattern () as [].
std::string names(Names n) {
  std::string s = "[";
  for (std::size_t i = 0; i < n.size(); ++i) {
    if (i != 0) s += ',';
    s += n[i].text();
  }
  return s + "]";
}

// A list or basis domain has a single name and returns from the switch; alternatives break out of
// it to the loop below.
std::string body(const Righthand& h) {
  switch (h.kind) {
    case Righthand::listdom:
      return "listdom(" + std::string(h.name.text()) + ")";
    case Righthand::basisdom:
      return "basisdom(" + std::string(h.name.text()) + ")";
    case Righthand::alternatives:
      break;
  }
  std::string s = "alts(";
  for (std::size_t i = 0; i < h.alts.size(); ++i) {
    const auto& a = h.alts[i];
    s += i ? ";" : "";
    // The flag picks the form, not the number of arguments: d = f() is expected as atom(f), the
    // same as a bare f.
    s += a.is_cmp ? "cmp(" + std::string(a.functor.text()) + "," + names(a.args) + ")"
                  : "atom(" + std::string(a.functor.text()) + ")";
  }
  return s + ")";
}

std::string mode(Mode m) {
  return m == Mode::determ ? "determ" : m == Mode::nondeterm ? "nondeterm" : "none";
}
// Keeps a predicate without parentheses apart from one with empty ones: p gives none, r() gives
// parms[].
std::string parms(const ParmSpec& p) {
  return p.has_parms ? "parms" + names(p.names) : "none";
}

std::string pred(const PredDef& p) {
  return cat("(", mode(p.mode), ",", p.name, ",", parms(p.parms), ")");
}

// The nullarg form leaves out parameters and flow patterns altogether. A predicate with a flow
// pattern but no parameters still takes the pred form: p - (i) gives
// pred(none,p,none,[[i]],prolog,none).
std::string globpred(const GlobPred& g) {
  std::string s = g.nullarg ? "nullarg(" : "pred(";
  s += cat(mode(g.mode), ",", g.name, ",");
  if (!g.nullarg) {
    s += cat(parms(g.parms), ",[");
    for (std::size_t i = 0; i < g.flowpatterns.size(); ++i) {
      s += cat(i ? "," : "", names(g.flowpatterns[i].flows));
    }
    s += "],";
  }
  s += g.language.given ? cat("language(", g.language.name, ")") : "prolog";
  // Both branches also close the parenthesis opened by the first line of the function.
  s += g.ext.given ? cat(",\"", g.ext.text, "\")") : ",none)";
  return s;
}

// The tree in one line, or "FAIL msg@pos" when the parse fails.
std::string tree(std::string_view text) {
  // Declared before the arena, symbols and tokens, so it is destroyed after them, and anything
  // that refers into the text stays valid while the string is built.
  const std::string source(text);
  Arena arena;
  Symbols symbols{arena};
  Tokens tokens;
  // A fixed text without a position, so a scan failure can't pass for one of the FAIL results that
  // the error cases expect.
  if (!scan(source, symbols, tokens).ok()) return "LEXICAL ERROR";
  ErrorRecord errors;
  const auto sections = parse(tokens, errors, arena);
  // Tests whether there is a result, not whether it has sections: empty input parses to no
  // sections and gives an empty string, not FAIL.
  if (!sections) {
    return cat("FAIL ", errors.message(), "@", std::to_string(errors.pos()));
  }
  std::string s;
  for (const auto& sec : *sections) {
    if (!s.empty()) s += " ";
    switch (sec.kind) {
      case DeclSection::domdecl:
        s += "domdecl[";
        for (std::size_t i = 0; i < sec.domdefs.size(); ++i) {
          const auto& d = sec.domdefs[i];
          s += cat(i ? " " : "", "dom(", names(d.names), d.reference ? ",ref," : ",", body(d.body),
                   ")");
        }
        s += "]";
        break;
      case DeclSection::globpreddecl:
        s += "globpreddecl[";
        for (std::size_t i = 0; i < sec.globpreds.size(); ++i) {
          s += cat(i ? " " : "", globpred(sec.globpreds[i]));
        }
        s += "]";
        break;
      case DeclSection::preddecl:
      case DeclSection::dbadecl1:
      case DeclSection::dbadecl:
        // The three kinds share preddefs and differ in their label; only the named form shows
        // dbname, so database - db p(integer) starts with dbadecl1(db).
        s += sec.kind == DeclSection::preddecl  ? "preddecl["
             : sec.kind == DeclSection::dbadecl ? "dbadecl["
                                                : cat("dbadecl1(", sec.dbname, ")[");
        for (std::size_t i = 0; i < sec.preddefs.size(); ++i) {
          s += cat(i ? " " : "", pred(sec.preddefs[i]));
        }
        s += "]";
        break;
    }
  }
  return s;
}

// What follows a body can change its tree: a = integer at the end of the input is
// alts(atom(integer)), but with predicates after it, it is basisdom(integer). Likewise a language
// clause belongs to the declaration it ends: in p(a,b) - (i,o),(o,i), q() - () language c, p stays
// prolog and only q gets language(c).
TEST(Parser, Trees) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"domains", "domdecl[]"},
      {"domains global predicates", "domdecl[] globpreddecl[]"},
      {"domains\n  shape = circle(real) ; square(real) ; empty\n  shapes = shape*\n"
       "  count = integer\nglobal domains\n  ilist = reference integer*\nglobal predicates\n"
       "  determ area(shape, real) - (i,o) language c as \"_area\"\n  reset language pascal\n"
       "database - facts\n  nondeterm known_shape(symbol)",
       "domdecl[dom([shape],alts(cmp(circle,[real]);cmp(square,[real]);atom(empty))) "
       "dom([shapes],listdom(shape)) dom([count],basisdom(integer))] "
       "domdecl[dom([ilist],ref,listdom(integer))] "
       "globpreddecl[pred(determ,area,parms[shape,real],[[i,o]],language(c),\"_area\") "
       "nullarg(none,reset,language(pascal),none)] "
       "dbadecl1(facts)[(nondeterm,known_shape,parms[symbol])]"},
      {"predicates p q(integer) r(), s(string).",
       "preddecl[(none,p,none) (none,q,parms[integer]) (none,r,parms[]) (none,s,parms[string])]"},
      {"predicates p(integer,)", "preddecl[(none,p,parms[integer])]"},
      {"domains a = integer", "domdecl[dom([a],alts(atom(integer)))]"},
      {"domains a = integer predicates", "domdecl[dom([a],basisdom(integer))] preddecl[]"},
      {"domains a = integer;real b = integer(x) c = b d = f()",
       "domdecl[dom([a],alts(atom(integer);atom(real))) dom([b],alts(cmp(integer,[x]))) "
       "dom([c],alts(atom(b))) dom([d],alts(atom(f)))]"},
      {"domains l = reference integer* m = x+ d1, d2 = integer predicates",
       "domdecl[dom([l],ref,listdom(integer)) dom([m],listdom(x)) dom([d1,d2],basisdom(integer))] "
       "preddecl[]"},
      {"Domains Shape = Circle(Real)", "domdecl[dom([shape],alts(cmp(circle,[real])))]"},
      {"global predicates p(integer) - (i)(o) language c",
       "globpreddecl[pred(none,p,parms[integer],[[i],[o]],language(c),none)]"},
      {"global predicates p - (i)", "globpreddecl[pred(none,p,none,[[i]],prolog,none)]"},
      {"global predicates p(a,b) - (i,o),(o,i), q() - () language c",
       "globpreddecl[pred(none,p,parms[a,b],[[i,o],[o,i]],prolog,none) "
       "pred(none,q,parms[],[[]],language(c),none)]"},
      {"global predicates p(a) - (i,) language c",
       "globpreddecl[pred(none,p,parms[a],[[i]],language(c),none)]"},
      {"global predicates nondeterm p language c as \"x\"",
       "globpreddecl[nullarg(nondeterm,p,language(c),\"x\")]"},
      {"database - db p(integer)", "dbadecl1(db)[(none,p,parms[integer])]"},
      {"database p(integer) q()", "dbadecl[(none,p,parms[integer]) (none,q,parms[])]"},
      {"global database - db p", "dbadecl1(db)[(none,p,none)]"},
      {"global database p", "dbadecl[(none,p,none)]"},
      {"global domains a = b", "domdecl[dom([a],alts(atom(b)))]"},
  };
  // The input is printed on a mismatch, as the table has no case names, and EXPECT lets the
  // remaining cases run.
  for (const auto& [text, expected] : cases) EXPECT_EQ(tree(text), expected) << text;
}

// Positions count from 1: in "global x" the x is at offset 7, hence @8. With no token left the
// position still points into the text: "domains a = f(x" gives 15, the place of x. The two spaces
// in "FAIL  expected" are intended, as that message itself begins with a space.
TEST(Parser, ErrorPositions) {
  const std::pair<std::string, std::string> cases[] = {
      {"global x", "FAIL domains expected@8"},
      {"domains\n d = integer\n e = (", "FAIL Syntax error in d_alternative@27"},
      {"predicates\n p(integer", "FAIL Identifier expected@14"},
      {"global", "FAIL Syntax error@1"},
      {"predicates p(integer) clauses p(1).", "FAIL Syntax error in name@33"},
      {"domains d = integer clauses p(1).", "FAIL = expected@29"},
      {"clauses", "FAIL Syntax error in declsection@1"},
      {"predicates p determ", "FAIL Syntax error in declsection@14"},
      {"global predicates p(integer) - (i) language", "FAIL Identifier expected@36"},
      {"global predicates p language c as x", "FAIL  expected@35"},
      {"global predicates p(integer) - 1", "FAIL Syntax error in flowpattern@32"},
      {"global predicates p(integer) - (1)", "FAIL Syntax error in flowpat@33"},
      {"global predicates p(integer) - (i x", "FAIL ) expected@35"},
      {"global database 1", "FAIL - expected@17"},
      {"database - 1", "FAIL Identifier expected@12"},
      {"domains a = f(x", "FAIL ) expected@15"},
      {"domains a b", "FAIL = expected@11"},
      {"domains a, = integer", "FAIL Syntax error in name@12"},
      {"domains a = f; predicates", "FAIL Syntax error in d_alternative@16"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(tree(text), expected) << text;
}

// The entry keeps the offset of its token beside the position shown, also where positions wrap
// to negative values; the left-over "Syntax error" entry is at the first token left over.
TEST(ErrorRecord, EntryOffsets) {
  // The b that stands where = should be is at offset 8 + 40000 + 2 = 40010. Its position 40011
  // doesn't fit 16 signed bits and wraps to 40011 - 65536 = -25525.
  const std::string far = "domains\n" + std::string(40000, ' ') + "a b";
  const struct {
    std::string text;
    std::string_view message;
    std::int16_t pos;
    std::uint16_t offset;
  } cases[] = {
      {"\r\n  global", "Syntax error", 5, 4},
      {"global\n\tx", "domains expected", 9, 8},
      {"global predicates p language c as x", " expected", 35, 34},
      {far, "= expected", -25525, 40010},
  };
  for (const auto& c : cases) {
    Arena arena;
    Symbols symbols{arena};
    Tokens tokens;
    // A fatal check, since parse needs the tokens of a successful scan.
    ASSERT_TRUE(scan(c.text, symbols, tokens).ok());
    ErrorRecord errors;
    EXPECT_FALSE(parse(tokens, errors, arena).has_value());
    EXPECT_EQ(errors.message(), c.message);
    EXPECT_EQ(errors.pos(), c.pos);
    EXPECT_EQ(errors.offset(), c.offset);
  }
}

TEST(ErrorRecord, KeepsFirstEntryAtFurthestPosition) {
  static constexpr SyntaxMessage ma = same_message("a"), mb = same_message("b"),
                                 mc = same_message("c"), md = same_message("d"),
                                 me = same_message("e"), mf = same_message("f"),
                                 mg = same_message("g");
  // Entries are made at token offsets; positions count from 1.
  ErrorRecord r;
  EXPECT_FALSE(r.has());
  // Of two entries at offset 4 the first stays, and the later one at offset 2 is behind it, so the
  // message is a and the position 4 + 1 = 5.
  r.record_error(ma, 4);
  r.record_error(mb, 4);
  r.record_error(mc, 2);
  EXPECT_EQ(r.message(), "a");
  EXPECT_EQ(r.pos(), 5);
  r.record_error(md, 5);
  EXPECT_EQ(r.message(), "d");
  r.record_error(me, 65435);  // position -100 lies before every non-negative one
  EXPECT_EQ(r.message(), "d");
  // The diagnostic's entry is the first at the furthest byte offset.
  EXPECT_EQ(r.furthest_message(), "e");
  // The two orders part here. message() ranks by signed position, where d at 6 beats e at -100;
  // furthest_message() and offset() rank by unsigned offset, where 65435 beats 5.
  EXPECT_EQ(r.offset(), 65435);
  // Without this, d at position 6 would still outrank both negative positions below.
  r.clear();
  r.record_error(mf, 65435);
  // Wraps to 65336 - 65536 = -200, which is before -100, so f stays under either order.
  r.record_error(mg, 65335);
  EXPECT_EQ(r.message(), "f");
  EXPECT_EQ(r.pos(), -100);
  EXPECT_EQ(r.offset(), 65435);
}

// Beside the diagnostic's entry: what the steps that failed at its offset expected, in order,
// from the first entry there on; and the first expectation that found no token left.
TEST(ErrorRecord, KeepsTheExpectationsAtTheFurthestOffset) {
  static constexpr SyntaxMessage m = same_message("m");
  ErrorRecord r;
  // This expectation is dropped when an entry at offset 6 goes further. The one at offset 5 is
  // then ignored, and the second at offset 6 is appended.
  r.record_error(m, 4, {Expect::equal, 1});
  r.record_at_end({Expect::params_close, 7});
  r.record_error(m, 6, {Expect::domain_decl});
  r.record_error(m, 5, {Expect::flow});
  r.record_error(m, 6, {Expect::section});
  // Comes too late to replace the params_close already kept, whose context 7 is checked below too.
  r.record_at_end({Expect::flow_close});
  std::vector<Expect> got;
  for (const Expectation& e : r.expected()) got.push_back(e.what);
  EXPECT_EQ(got, (std::vector<Expect>{Expect::domain_decl, Expect::section}));
  EXPECT_EQ(r.at_end().what, Expect::params_close);
  EXPECT_EQ(r.at_end().context, 7u);
  // A bounded list: the first ones are kept.
  for (int i = 0; i < 20; ++i) r.record_error(m, 6, {Expect::end});
  // Two expectations were held and twenty more offered at the same offset, so the list must have
  // stopped at its bound with its first element in place.
  EXPECT_EQ(r.expected().size(), ErrorRecord::kExpectations);
  EXPECT_EQ(r.expected()[0].what, Expect::domain_decl);
  r.clear();
  EXPECT_EQ(r.at_end().what, Expect::none);
}

// The names read where a domain is named: the arguments, a list's element and the parameters,
// not the names declared, the functors, the predicates or the flows.
TEST(Parser, DomainUses) {
  // c is used three times but shown once, because the loop tests only for a non-zero entry.
  // integer is missing from the result: with a section after it, s = integer is a basis domain. s
  // is declared but not used.
  const std::string source =
      "domains a, b = f(c, d); g(c)\n e = d*\n s = integer\n"
      "global predicates p(e, q) - (i,o) language c\n"
      "predicates r(c, w)\ndatabase - db t(v)\n";
  Arena arena;
  Symbols symbols{arena};
  Tokens tokens;
  ASSERT_TRUE(scan(source, symbols, tokens).ok());
  ErrorRecord errors;
  DomainUses uses(&arena);
  ASSERT_TRUE(parse(tokens, errors, arena, &uses).has_value());
  std::string s;
  // Entries are indexed by symbol id, so the names come out in id order, which here is the order
  // of first appearance in the source, not of first use as a domain.
  for (std::uint32_t id = 0; id < uses.size(); ++id) {
    if (uses[id] != 0) s = cat(s, s.empty() ? "" : " ", symbols.name(id));
  }
  EXPECT_EQ(s, "c d e q w v");
}

TEST(ErrorRecord, Report) {
  ErrorRecord r;
  std::string screen;
  // A record without entries must leave the screen text empty.
  report_syntax_error(r, screen);
  EXPECT_EQ(screen, "");
  static constexpr SyntaxMessage m = same_message("Syntax error in declsection");
  // Position 65478 wraps to 65478 - 65536 = -58, and the report prints that signed value.
  r.record_error(m, 65477);
  report_syntax_error(r, screen);
  EXPECT_EQ(screen,
            "\nSyntax error in declsection\nAt position: -58 in source\n"
            "Use GOTO POSITION in prolog system to locate place\n");
}

}  // namespace
}  // namespace declgen
