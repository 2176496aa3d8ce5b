#include "front/scanner.h"
#include "tests/cat.h"

#include <gtest/gtest.h>

#include <string>

namespace declgen {
namespace {

using test::cat;

// Renders tokens as "kind@pos" or "kind(text)@pos", for compact expectations.
std::string render(std::string_view text, bool* ok = nullptr) {
  const std::string source(text);
  Arena arena;
  Symbols symbols{arena};
  Tokens tokens;
  const bool scanned = scan(source, symbols, tokens).ok();
  if (ok != nullptr) *ok = scanned;
  if (!scanned) return "LEXICAL ERROR";
  static const char* const names[] = {"",     "or",    "comma",  "global", "domains", "preds",
                                      "db",   "minus", "id",     "equal",  "ref",     "star",
                                      "plus", "lpar",  "rpar",   "determ", "nondet",  "language",
                                      "as",   "str",   "period", "nill"};
  std::string s;
  for (const auto& t : tokens) {
    if (!s.empty()) s += ' ';
    s += names[static_cast<int>(t.kind)];
    if (t.kind == Kind::id || t.kind == Kind::str) {
      s += '(';
      s += tokens.text(t);
      s += ')';
    }
    s += '@';
    s += std::to_string(t.pos());
  }
  return s;
}

struct Case {
  std::string text;
  std::string tokens;
};

TEST(Scanner, TokensAndPositions) {
  const Case cases[] = {
      {"", ""},
      {" \t\r\n % comment\n/* c */", ""},
      {"Domains DOMAINS domains2 Tree", "domains@1 domains@9 id(domains2)@17 id(tree)@26"},
      {"_x1 1x 123", "id(_x1)@1 nill@5 id(x)@6 nill@8 nill@9 nill@10"},
      {"a/b", "id(a)@1 nill@2 id(b)@3"},
      {"a/*c*/b", "id(a)@1 id(b)@7"},
      {"/**/x", "id(x)@5"},
      {"/* /* */ */x", "id(x)@12"},
      {"/* */ */", "star@7 nill@8"},
      {"/* a ** / /x */y", "id(y)@16"},
      {"x % to the end", "id(x)@1"},
      {"\"a % /* B\"", "str(a % /* B)@1"},
      {":-", "nill@1 minus@2"},
      {"[]", "nill@1 nill@2"},
      {"\n  x", "id(x)@4"},
      {"a\r\nb", "id(a)@1 id(b)@4"},
      {"x\x1ay", "id(x)@1 nill@2 id(y)@3"},  // source_text cuts the file's bytes there
      {"\"a\x1a\"", "str(a\x1a)@1"},
      {"x\0y", "id(x)@1"},
      {"\x81\x9a"
       "b \x80",
       "id(\x81\x9a"
       "b)@1 nill@5"},
      {"Ab\x8e", "id(ab\x8e)@1"},
      {"ZYXWVUTSRQPONMLKJIHGFEDCBA_@azAZ09_\x8eZ\x9a",
       "id(zyxwvutsrqponmlkjihgfedcba_)@1 nill@28 id(azaz09_\x8ez\x9a)@29"},
      {";,-=*+().", "or@1 comma@2 minus@3 equal@4 star@5 plus@6 lpar@7 rpar@8 period@9"},
      {"\v\fx", "id(x)@3"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(c.text), c.tokens) << c.text;
}

// Each error with its reason, at the first character of the construct in error; the longest
// accepted identifier and string beside them.
TEST(Scanner, LexicalErrors) {
  const std::string id250(250, 'a');
  const std::string str64(64, 's');
  EXPECT_EQ(render(id250), cat("id(", id250, ")@1"));
  EXPECT_EQ(render(cat("\"", str64, "\"")), cat("str(", str64, ")@1"));
  struct Error {
    std::string text;
    LexError reason;
    std::uint32_t offset;
  };
  const Error errors[] = {
      {cat("x ", std::string(251, 'a')), LexError::identifier_too_long, 2},
      {cat("(_", std::string(250, '1')), LexError::identifier_too_long, 1},
      {cat("x \"", std::string(65, 's'), "\""), LexError::string_too_long, 2},
      // Too long is told before not closed.
      {cat("\"", std::string(65, 's')), LexError::string_too_long, 0},
      {cat("\"", str64), LexError::string_not_closed, 0},
      {"a \"open\nx\"", LexError::string_not_closed, 2},
      {"\"open", LexError::string_not_closed, 0},
      {"\"", LexError::string_not_closed, 0},
      // The "/" of the outermost comment left open, also when a nested one is open too.
      {"x /* /* */", LexError::comment_not_closed, 2},
      {"/*", LexError::comment_not_closed, 0},
      {"x\n /* *", LexError::comment_not_closed, 3},
      {"/**/ /* a /* b /* c */", LexError::comment_not_closed, 5},
      {"\"a\" /* \"", LexError::comment_not_closed, 4},
  };
  for (const auto& e : errors) {
    Arena arena;
    Symbols symbols{arena};
    Tokens tokens;
    const ScanResult r = scan(e.text, symbols, tokens);
    EXPECT_FALSE(r.ok()) << e.text;
    EXPECT_EQ(r.error, e.reason) << e.text;
    EXPECT_EQ(r.offset, e.offset) << e.text;
  }
}

// Tokens carry the byte offset of their first character; the position is derived from it.
TEST(Scanner, TokenOffsets) {
  Arena arena;
  Symbols symbols{arena};
  Tokens tokens;
  const std::string text = "\r\n  Domains /* c */ ab \"s t\"%x\n;";
  ASSERT_TRUE(scan(text, symbols, tokens).ok());
  ASSERT_EQ(tokens.size(), 4u);
  const std::uint16_t offsets[] = {4, 20, 23, 31};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(tokens[i].offset, offsets[i]) << i;
    EXPECT_EQ(tokens[i].pos(), offsets[i] + 1) << i;
  }
  EXPECT_EQ(tokens.text(tokens[2]), "s t");
  EXPECT_EQ(position_of(32766), 32767);
  EXPECT_EQ(position_of(32767), -32768);
  EXPECT_EQ(position_of(65535), 0);
}

TEST(Scanner, PositionsWrapAt16Bits) {
  // A token after 32767 characters has a negative position; after 65536 it starts again.
  std::string text(32766, ' ');
  text += "a b";
  text += std::string(65536 - 32769, ' ');
  text += "c";
  EXPECT_EQ(render(text), "id(a)@32767 id(b)@-32767 id(c)@1");
}

// The text ends at its first NUL, whatever follows it: here a string left open and an identifier
// too long.
TEST(Scanner, EndsAtTheFirstNul) {
  const std::string text = cat("ab", std::string_view("\0", 1), "\"open ", std::string(300, 'z'));
  Arena arena;
  Symbols symbols{arena};
  Tokens tokens;
  ASSERT_TRUE(scan(text, symbols, tokens).ok());
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens.text(tokens[0]), "ab");
}

TEST(Scanner, EqualIdentifiersShareASymbol) {
  Arena arena;
  Symbols symbols{arena};
  Tokens t;
  const std::string first = "Abc x abc ABC";
  ASSERT_TRUE(scan(first, symbols, t).ok());
  const std::size_t keywords = symbols.size() - 2;
  EXPECT_EQ(t[0].ref, t[2].ref);
  EXPECT_EQ(t[0].ref, t[3].ref);
  EXPECT_NE(t[0].ref, t[1].ref);
  // A second scan into the same table adds no keyword and no name it holds.
  const std::string second = "DOMAINS x abc y";
  ASSERT_TRUE(scan(second, symbols, t).ok());
  EXPECT_EQ(t[0].kind, Kind::domains_);
  EXPECT_EQ(symbols.size(), keywords + 3);
}

// The list starts with room for one token per two characters and grows past it.
TEST(Scanner, MoreTokensThanFirstRoom) {
  const std::string text(3000, '(');
  Arena arena;
  Symbols symbols{arena};
  Tokens tokens;
  ASSERT_TRUE(scan(text, symbols, tokens).ok());
  ASSERT_EQ(tokens.size(), 3000u);
  EXPECT_EQ(tokens[2999].pos(), 3000);
  EXPECT_EQ(tokens[2999].kind, Kind::lpar);
}

// One table gives the keywords the scanner knows and the texts of the kinds: every word in it
// scans as its kind, in any case, and every kind has the text of its entry.
TEST(Scanner, KeywordTable) {
  for (const auto& k : keyword_table) {
    EXPECT_EQ(token_text(k.kind), k.text);
    if (k.text.size() < 2) continue;
    std::string upper(k.text);
    upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    Arena arena;
    Symbols symbols{arena};
    Tokens tokens;
    ASSERT_TRUE(scan(upper, symbols, tokens).ok());
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].kind, k.kind) << k.text;
  }
  EXPECT_EQ(token_text(Kind::id), "");
  EXPECT_EQ(token_text(Kind::str), "");
  EXPECT_EQ(token_text(Kind::nill), "");
}

}  // namespace
}  // namespace declgen
