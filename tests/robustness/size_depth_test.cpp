// Inputs at the limits: the file size limit, long lists, long chains, deep comments and source
// positions past 32,767. Each translation runs on a stack of the default 8 MB, and the expected C
// text is built here from the generation rules, independently of the generator.
#include <gtest/gtest.h>

#include <string>

#include "app/translate.h"
#include "tests/fuzz/translate_properties.h"
#include "tests/robustness/util.h"

namespace {

using declgen::Outcome;
using declgen::TranslateResult;
using declgen::fuzz::kPrelude;

// The screen of a run that succeeds, with no newline at the end. NAME.C is the output name that
// translate_on_8mb_stack passes in, so the tests that run the built program spell out their own
// name instead.
constexpr std::string_view kGenerated =
    "\n--->SCAN\n--->PARSE\n--->ASSERT\n--->GEN C TYPES\nNAME.C Generated";

// The result crosses threads through the captured r, which is complete on return because
// on_stack_of joins the thread first and rethrows what the call threw. Recursion too deep for the
// 8 MB ends the whole test process instead of failing one expectation.
TranslateResult translate_on_8mb_stack(const std::string& text) {
  TranslateResult r;
  robust::on_stack_of(robust::kDefaultStack, [&] { r = declgen::translate(text, "NAME.C"); });
  return r;
}

// The properties of the fuzz target hold here too.
void expect_properties(const std::string& text) {
  std::string broken;
  // Only the check runs on the sized stack. The expectation stays on the test's own thread, and a
  // failure prints the text that the check returned.
  robust::on_stack_of(robust::kDefaultStack,
                      [&] { broken = declgen::fuzz::check_translation(text); });
  EXPECT_EQ(broken, "");
}

// The tabs after a define's macro name of length m.
std::string define_tabs(std::size_t m) {
  // With tab stops every 8 columns the numbers line up: "d_f" (3) gets three tabs, "tok_a999" (8)
  // two, a name of 16 to 23 one. From 24 on there is still one tab, to keep name and number apart.
  // The test also guards the unsigned subtraction, which would wrap from m = 32.
  return m / 8 < 3 ? std::string(3 - m / 8, '\t') : "\t";
}

std::string define_line(const std::string& domain, const std::string& functor, int n) {
  const std::string macro = domain + "_" + functor;
  // The newline leads and none trails, so defines can be joined directly. The caller adds one more
  // "\n" where a blank line belongs in front of the group.
  return "\n#define " + macro + define_tabs(macro.size()) + std::to_string(n);
}

std::string syntax_screen(const std::string& message, long position) {
  return "\n--->SCAN\n--->PARSE\n" + message + "\nAt position: " + std::to_string(position) +
         " in source\nUse GOTO POSITION in prolog system to locate place\n>> Parsing aborted\n";
}

// The 16-bit signed position of byte index i.
long position_of(std::size_t index) {
  // Positions count from 1. The first cast reduces modulo 65,536 and the second reads the result
  // as signed: index 32,766 gives 32,767, index 32,767 gives -32,768, and index 65,518 gives
  // 65,519 - 65,536 = -17.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(index + 1));
}

TEST(Size, ParameterListOf20000Names) {
  constexpr int kNames = 20000;
  std::string text = "global predicates\n  p(";
  std::string flows;
  for (int i = 0; i < kNames; ++i) {
    // All the names are the same, so the generator has to make each parameter distinct by a
    // number.
    text += i ? ",a" : "a";
    // Only the last flow is "o", which makes the last parameter the one pointer in the prototype.
    flows += i ? (i == kNames - 1 ? ",o" : ",i") : "i";
  }
  text += ") - (" + flows + ") language c\n";

  std::string expected = std::string(kPrelude) + "\n\nvoid far cdecl p_0(A a";
  // The first parameter keeps the bare name and the one at index i takes the suffix i - 1, so the
  // list runs a, a_0, a_1 and ends with *a_19998.
  for (int i = 1; i < kNames; ++i) {
    expected += i == kNames - 1 ? ",A *a_" : ",A a_";
    expected += std::to_string(i - 1);
  }
  expected += ");\n";

  const TranslateResult r = translate_on_8mb_stack(text);
  ASSERT_EQ(r.outcome, Outcome::generated) << r.diagnostic;
  EXPECT_EQ(r.screen, kGenerated);
  EXPECT_EQ(r.c_text, expected);
  expect_properties(text);
}

TEST(Size, AlternativeWith20000Arguments) {
  constexpr int kNames = 20000;
  std::string text = "global domains\n  d = f(";
  for (int i = 0; i < kNames; ++i) text += i ? ",a" : "a";
  text += ")\nglobal predicates\n  q(d) - (i) language c\n";

  // A domain with a single alternative has its arguments directly in the struct, without the union
  // that several alternatives with arguments get.
  std::string expected = std::string(kPrelude) + "\n" + define_line("d", "f", 1) +
                         "\n\ntypedef\n  struct d_struct {\n\tunsigned char fno;\n\tA a;";
  // Fields are numbered like parameters: the first is plain a, the last a_19998.
  for (int i = 1; i < kNames; ++i) expected += "\n\tA a_" + std::to_string(i - 1) + ";";
  expected += "\n  } D;\n\nvoid far cdecl q_0(D *d);\n";

  const TranslateResult r = translate_on_8mb_stack(text);
  ASSERT_EQ(r.outcome, Outcome::generated) << r.diagnostic;
  EXPECT_EQ(r.c_text, expected);
}

TEST(Size, TenThousandFlowPatternsOnOnePredicate) {
  constexpr int kPatterns = 10000;
  std::string text = "global predicates\n  p(integer, char) -";
  std::string expected(kPrelude);
  for (int n = 0; n < kPatterns; ++n) {
    const bool first_in = n % 2 == 0;
    // The even patterns have a blank in front and the odd ones a comma behind, giving "(i,o)(o,i),
    // (i,o)(o,i),". This covers patterns with and without a comma between them, and the comma left
    // before "language" after the last one, n = 9999.
    text += first_in ? " (i,o)" : "(o,i),";
    // Each flow pattern yields its own prototype, numbered from 0 in source order. The "*" moves
    // with the "o": on char_0 for even n, on integer for odd n.
    expected += "\n\nvoid far pascal p_" + std::to_string(n) +
                (first_in ? "(INTEGER integer,CHAR *char_0);" : "(INTEGER *integer,CHAR char_0);");
  }
  text += " language pascal\n";
  expected += "\n";

  const TranslateResult r = translate_on_8mb_stack(text);
  ASSERT_EQ(r.outcome, Outcome::generated) << r.diagnostic;
  EXPECT_EQ(r.screen, kGenerated);
  EXPECT_EQ(r.c_text, expected);
  expect_properties(text);
}

TEST(Depth, ChainOf5000ListDomains) {
  constexpr int kChain = 5000;
  // Declared from the far end, so that the declaration order is not the order of reach.
  std::string text = "global domains\n";
  for (int i = kChain - 1; i >= 0; --i) {
    // d4999 is the list of integers that ends the chain; each other domain is a list of the next
    // one up.
    const std::string element = i == kChain - 1 ? "integer" : "d" + std::to_string(i + 1);
    text += "  d" + std::to_string(i) + " = " + element + "*\n";
  }
  text += "global predicates\n  p(d0) - (i) language c\n";

  std::string expected(kPrelude);
  // The typedefs are expected in the order of reach from the predicate, d0 first, which is the
  // reverse of the declarations above.
  for (int i = 0; i < kChain; ++i) {
    const std::string d = "d" + std::to_string(i), e = "d" + std::to_string(i + 1);
    // The element is named by its struct tag, not by its typedef, because D1 is defined only after
    // the struct of d0 that points to it.
    const std::string field = i == kChain - 1 ? "INTEGER integer" : "struct " + e + "_struct *" + e;
    std::string upper = d;
    // Only the first character needs changing, since the rest of the name is digits.
    upper[0] = 'D';
    expected += "\n\ntypedef\n  struct " + d + "_struct {\n\tunsigned char fno;\n\t" + field +
                ";\n\tstruct " + d + "_struct *next;\n  } " + upper + ";";
  }
  expected += "\n\nvoid far cdecl p_0(D0 *d0);\n";

  const TranslateResult r = translate_on_8mb_stack(text);
  ASSERT_EQ(r.outcome, Outcome::generated) << r.diagnostic;
  EXPECT_EQ(r.c_text, expected);
  expect_properties(text);
}

TEST(Depth, ChainOf5000DomainsFromOneReferenceDomain) {
  // r0 is declared as a reference domain; the property reaches r4999, 5000 links further, and
  // turns that synonym into a reference synonym.
  constexpr int kChain = 5000;
  std::string text = "global domains\n  r0 = reference r1*\n";
  // Fills in r1 to r4998 as plain lists. The reference property is written on r0 alone and has to
  // travel through all of them.
  for (int i = 1; i < kChain - 1; ++i) {
    text += "  r" + std::to_string(i) + " = r" + std::to_string(i + 1) + "*\n";
  }
  text += "  r" + std::to_string(kChain - 1) + " = integer\n";
  text += "global predicates\n  p(r0) - (o) language c\n";

  const std::string last = "R" + std::to_string(kChain - 1);
  // The reference synonym must come before the lists, although it is reached last: the struct of
  // r4998 uses the typedef name R4999, which C accepts only once it is declared.
  std::string expected = std::string(kPrelude) +
                         "\n\ntypedef\n  struct integer_ref {\n\tunsigned char fno;\n\tunion {"
                         "\n\t\tINTEGER integer;\n\t\tstruct integer_ref *refvar;\n\t} u;\n  } " +
                         last + ";";
  for (int i = 0; i < kChain - 1; ++i) {
    const std::string d = "r" + std::to_string(i), e = "r" + std::to_string(i + 1);
    // Only r4998 points to the synonym, so its field is "R4999 *r4999"; the earlier ones point to
    // the struct of the next list.
    const std::string field = i == kChain - 2 ? last + " *" + e : "struct " + e + "_struct *" + e;
    expected += "\n\ntypedef\n  struct " + d + "_struct {\n\tunsigned char fno;\n\t" + field +
                ";\n\tstruct " + d + "_struct *next;\n  } R" + std::to_string(i) + ";";
  }
  // The list is already passed by pointer, so the "o" flow adds a second level.
  expected += "\n\nvoid far cdecl p_0(R0 **r0);\n";

  const TranslateResult r = translate_on_8mb_stack(text);
  ASSERT_EQ(r.outcome, Outcome::generated) << r.diagnostic;
  EXPECT_EQ(r.c_text, expected);
}

TEST(Depth, ChainOf5000CompoundDomainsFromAReferenceList) {
  // Through alternative arguments instead of list elements: c0 = f(c1) ... c4999 = f(integer).
  constexpr int kChain = 5000;
  std::string text = "global domains\n  l = reference c0*\n";
  for (int i = 0; i < kChain; ++i) {
    // The functor is f throughout. The macros still differ, because the domain name comes first in
    // them: c0_f, c1_f and so on.
    const std::string arg = i == kChain - 1 ? "integer" : "c" + std::to_string(i + 1);
    text += "  c" + std::to_string(i) + " = f(" + arg + ")\n";
  }
  text += "global predicates\n  p(l) - (i) language c\n";

  const TranslateResult r = translate_on_8mb_stack(text);
  ASSERT_EQ(r.outcome, Outcome::generated) << r.diagnostic;
  const std::string& c = r.c_text;
  // l first, then c0 ... c4999 in the order of reach, each in the single form.
  EXPECT_NE(c.find("\n\ntypedef\n  struct l_struct {\n\tunsigned char fno;\n\t"
                   "struct c0_struct *c0;\n\tstruct l_struct *next;\n  } L;"),
            std::string::npos);
  // Only the two ends of the chain are compared as text. This piece also fixes the order of the
  // last two domains and the prototype after them.
  EXPECT_NE(c.find(define_line("c4998", "f", 1) +
                   "\n\ntypedef\n  struct c4998_struct {\n\tunsigned char fno;\n\t"
                   "struct c4999_struct *c4999;\n  } C4998;\n" +
                   define_line("c4999", "f", 1) +
                   "\n\ntypedef\n  struct c4999_struct {\n\tunsigned char fno;\n\t"
                   "INTEGER integer;\n  } C4999;\n\nvoid far cdecl p_0(L *l);\n"),
            std::string::npos);
  // One typedef for l and one for each of the 5000 compound domains: the count covers the middle
  // of the chain, which the searches above do not look at.
  EXPECT_EQ(declgen::fuzz::count_of(c, "\ntypedef\n"), static_cast<std::size_t>(kChain + 1));
}

TEST(Size, TenThousandAlternativesInTheTokenDomain) {
  constexpr int kAlts = 10000;
  std::string text = "global domains\n  tok = ";
  std::string defines, table;
  for (int i = 0; i < kAlts; ++i) {
    const std::string f = "a" + std::to_string(i);
    text += (i ? " ; " : "") + f;
    // The numbers start at 1 while the table is indexed from 0, so the entry at index i belongs to
    // the alternative numbered i + 1.
    defines += define_line("tok", f, i + 1);
    table += "\n\t{\"\",tok_" + f + "}" + (i + 1 < kAlts ? "," : "");
  }
  text += "\nglobal predicates\n  p(tok) - (i) language c\n";

  // No alternative has an argument, so the struct holds nothing but fno. The token table stands
  // between the typedef and the prototype, and MAXTOKS equals the number of its entries.
  const std::string expected =
      std::string(kPrelude) + "\n" + defines +
      "\n\ntypedef\n  struct tok_struct {\n\tunsigned char fno;\n  } TOK;" +
      "\n\n\n#define MAXTOKS " + std::to_string(kAlts) +
      "\n\nstruct {\n\tSTRING strtok;\n\tint fno;\n} tokens[MAXTOKS] = {" + table + "\n};\n" +
      "\n\nvoid far cdecl p_0(TOK *tok);\n";

  const TranslateResult r = translate_on_8mb_stack(text);
  ASSERT_EQ(r.outcome, Outcome::generated) << r.diagnostic;
  EXPECT_EQ(r.c_text, expected);
  expect_properties(text);
}

TEST(Size, TenThousandCompoundAlternativesInAUnion) {
  constexpr int kAlts = 10000;
  std::string text = "global domains\n  u = ";
  std::string defines, members;
  for (int i = 0; i < kAlts; ++i) {
    const std::string f = "f" + std::to_string(i);
    text += (i ? ";" : "") + f + "(integer)";
    defines += define_line("u", f, i + 1);
    // With several alternatives the union member takes the name of the functor, f0, f1 and so on,
    // not that of its argument's domain.
    members += "\n\t\tINTEGER " + f + ";";
  }
  text += "\nglobal predicates\n  p(u) - (o) language c\n";

  const std::string expected = std::string(kPrelude) + "\n" + defines +
                               "\n\ntypedef\n  struct u_struct {\n\tunsigned char fno;\n\tunion {" +
                               members + "\n\t} u;\n  } U;\n\nvoid far cdecl p_0(U **u);\n";

  const TranslateResult r = translate_on_8mb_stack(text);
  ASSERT_EQ(r.outcome, Outcome::generated) << r.diagnostic;
  EXPECT_EQ(r.c_text, expected);
}

std::string nested_comment(int depth, bool closed) {
  std::string c;
  for (int i = 0; i < depth; ++i) c += i % 2 ? "/* " : "/*";
  // A quote or a "%" must have no effect inside a comment. If "%" started a line comment here, it
  // would swallow the closers, which are on the same line.
  c += " \" % text that means nothing here ";
  for (int i = 0; i < depth - (closed ? 0 : 1); ++i) c += "*/";
  return c;
}

TEST(Depth, CommentsNested10000Deep) {
  const std::string text = nested_comment(10000, true) + "\nglobal predicates\n  ping language c\n";
  const TranslateResult r = translate_on_8mb_stack(text);
  ASSERT_EQ(r.outcome, Outcome::generated) << r.diagnostic;
  // A predicate without arguments or flow patterns still gets the number 0 and an empty parameter
  // list.
  EXPECT_EQ(r.c_text, std::string(kPrelude) + "\n\nvoid far cdecl ping_0();\n");
  expect_properties(text);
}

TEST(Depth, CommentNested10000DeepLeftOpenIsALexicalError) {
  const std::string text = nested_comment(10000, false) + "\nglobal predicates\n";
  const TranslateResult r = translate_on_8mb_stack(text);
  EXPECT_EQ(r.outcome, Outcome::lexical_error);
  // The screen stops after the scan heading, without a message or a position, unlike the one for a
  // syntax error.
  EXPECT_EQ(r.screen, "\n--->SCAN");
  EXPECT_EQ(r.c_text, "");
}

TEST(Positions, PastThe16BitBoundaryTheyAreNegative) {
  // "[" after 40,000 blanks: the first record lies there, at a wrapped position.
  std::string text = "domains\n  d = integer\n";
  text += std::string(40000, ' ');
  const std::size_t at = text.size();
  text += "[";
  // Makes sure that the input really crosses the boundary; otherwise the test could pass without
  // any wrapped position.
  ASSERT_LT(position_of(at), 0);
  const TranslateResult r = translate_on_8mb_stack(text);
  ASSERT_EQ(r.outcome, Outcome::syntax_error);
  EXPECT_EQ(r.screen, syntax_screen("Syntax error in righthand1", position_of(at)));
  // Checks position_of itself against plain arithmetic: 22 bytes of declarations and 40,000 blanks
  // put "[" at index 40,022, so its position is 40,023 and wraps to -25,513.
  EXPECT_EQ(position_of(at), 40023 - 65536);
}

TEST(Positions, TheBoundaryItself) {
  // A token at 32,767 is shown as it is, one at 32,768 as -32,768.
  for (const std::size_t index : {std::size_t{32766}, std::size_t{32767}}) {
    std::string text = "domains\n";
    // The padding is worked out from the 8 bytes already there, so that "?" lands exactly at
    // index.
    text += std::string(index - text.size(), '\n');
    text += "?";
    const TranslateResult r = translate_on_8mb_stack(text);
    ASSERT_EQ(r.outcome, Outcome::syntax_error);
    // The positions are literals here, so this test does not depend on position_of.
    EXPECT_EQ(r.screen, syntax_screen("Syntax error in name", index == 32766 ? 32767 : -32768));
  }
}

TEST(Positions, ANegativeEntryNeverReplacesANonNegativeOne) {
  std::string text = "global predicates\n  p(integer) - (i) language c\n";
  const std::size_t minus = text.find('-');
  // The "[" lies at index 40,048, which wraps to -25,487. That is less than the 32 of the "-", so
  // the later error does not displace the earlier entry, though it is further on in the text.
  text += std::string(40000, '\n') + "[";
  const TranslateResult r = translate_on_8mb_stack(text);
  ASSERT_EQ(r.outcome, Outcome::syntax_error);
  // ", expected" at the "-" stays the furthest entry.
  EXPECT_EQ(r.screen, syntax_screen(", expected", position_of(minus)));
}

// The driver: the file size limit, and a position that wrapped in the largest file it takes.
class Driver : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so each one starts with an empty
  // directory.
  robust::TempDir dir;
  robust::RunResult declgen(const std::string& arg) {
    robust::RunOptions o;
    // The program runs inside the directory, so the tests can pass a bare name: "big" reads
    // BIG.PRO and writes BIG.C.
    o.cwd = dir.path();
    o.args = {arg};
    return robust::run(DECLGEN_BIN, o);
  }
};

// Valid declarations at the end of a file of exactly `size` bytes, after a line comment.
std::string file_of_size(std::size_t size) {
  const std::string decls =
      "\nglobal domains\n  d = f(integer)\nglobal predicates\n"
      "  p(d) - (i) language c\n";
  // The leading newline of decls ends the "%" comment. As the declarations come last, a file read
  // only in part would lose them. size must be at least 1 + decls.size(), or the unsigned count of
  // x's wraps.
  return "%" + std::string(size - 1 - decls.size(), 'x') + decls;
}

const std::string kBigC = std::string(kPrelude) + "\n" + define_line("d", "f", 1) +
                          "\n\ntypedef\n  struct d_struct {\n\tunsigned char fno;\n\t"
                          "INTEGER integer;\n  } D;\n\nvoid far cdecl p_0(D *d);\n";

TEST_F(Driver, AFileOf65519BytesIsTranslated) {
  const std::string bytes = file_of_size(65519);
  ASSERT_EQ(bytes.size(), 65519u);
  robust::write_file(dir / "BIG.PRO", bytes);
  const robust::RunResult r = declgen("big");
  // Without a started child, status keeps its initial -1 and the checks below would mislead.
  ASSERT_TRUE(r.started) << r.why_not;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\n--->SCAN\n--->PARSE\n--->ASSERT\n--->GEN C TYPES\nBIG.C Generated");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(robust::read_file(dir / "BIG.C"), kBigC);
  // Nothing but the source and the result may remain, so a leftover working file would fail here.
  EXPECT_EQ(robust::list_dir(dir.path()), (std::set<std::string>{"BIG.PRO", "BIG.C"}));
}

TEST_F(Driver, AFileOf65520BytesOrMoreIsRejected) {
  // An earlier result is put in place to show that a rejected source leaves it untouched.
  robust::write_file(dir / "BIG.C", "old C file\n");
  // The limit itself, one byte above it, and 1,048,576 bytes, which is 16 times 65,536: a size
  // kept in 16 bits would come out as 0 there and look small enough.
  for (const std::size_t size : {std::size_t{65520}, std::size_t{65521}, std::size_t{1} << 20}) {
    robust::write_file(dir / "BIG.PRO", file_of_size(size));
    const robust::RunResult r = declgen("big");
    ASSERT_TRUE(r.started) << r.why_not;
    EXPECT_EQ(r.status, 2) << size;
    // Not even the scan heading appears, so the size is refused before translation begins. Status
    // 2 sets this apart from errors in the source text, which end with 1.
    EXPECT_EQ(r.out, "") << size;
    EXPECT_EQ(r.err, "declgen: BIG.PRO: too large (65520 bytes or more)\n") << size;
    EXPECT_EQ(robust::read_file(dir / "BIG.C"), "old C file\n");
    EXPECT_EQ(robust::list_dir(dir.path()), (std::set<std::string>{"BIG.PRO", "BIG.C"}));
  }
}

TEST_F(Driver, ASyntaxErrorAtTheLastByteOfTheLargestFile) {
  std::string bytes = "domains\n  d = integer\n";
  bytes += std::string(65519 - bytes.size() - 1, '\n') + "[";
  ASSERT_EQ(bytes.size(), 65519u);
  robust::write_file(dir / "POS.PRO", bytes);
  const robust::RunResult r = declgen("pos");
  ASSERT_TRUE(r.started) << r.why_not;
  EXPECT_EQ(r.status, 1);
  // The screen keeps the wrapped 16-bit position, 65,519 - 65,536, while the message on standard
  // error gives the real place.
  EXPECT_EQ(r.out, syntax_screen("Syntax error in righthand1", -17));
  // The line and column count from the true offset, 65,518.
  EXPECT_EQ(r.err,
            "POS.PRO:65499:1: error: expected a domain declaration or a section keyword, found "
            "'['\n[\n^\n");
  EXPECT_EQ(robust::list_dir(dir.path()), std::set<std::string>{"POS.PRO"});
}

TEST_F(Driver, AnOpenCommentNested10000DeepEndsWithStatus1) {
  // No newline is appended, so the whole file is a single line and both messages below quote the
  // same text.
  const std::string text = nested_comment(10000, false);
  robust::write_file(dir / "DEEP.PRO", text);
  const robust::RunResult r = declgen("deep");
  ASSERT_TRUE(r.started) << r.why_not;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\n--->SCAN");
  // The comments nested in it are closed: only the outermost is left open, and the note points
  // at the first comment nested in it. The line of 40,000 bytes is shown as its first 117 and
  // "...".
  const std::string shown = text.substr(0, 117) + "...\n";
  // The second opener follows the first directly, so the note is at column 3 and its caret has two
  // blanks in front.
  EXPECT_EQ(r.err,
            "DEEP.PRO:1:1: error: comment left open: no '*/' closes it before the end of the "
            "file\n" +
                shown +
                "^\nDEEP.PRO:1:3: note: comments nest: this '/*' opens a comment inside the "
                "other, and the first '*/' after it closes only the inner one\n" +
                shown + "  ^\n");
  EXPECT_EQ(robust::list_dir(dir.path()), std::set<std::string>{"DEEP.PRO"});
}

}  // namespace
