#include "front/scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace declgen {
namespace {

using ScanFunction = bool (*)(std::string_view, Symbols&, Tokens&, bool);

// Renders tokens as "kind@pos" or "kind(text)@pos", for compact expectations.
std::string render(std::string_view text, bool* ok = nullptr, ScanFunction scanner = scan) {
  Symbols symbols;
  Tokens tokens;
  const bool scanned = scanner(text, symbols, tokens, false);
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
    if (t.kind == Kind::id || t.kind == Kind::str) s.append("(").append(tokens.text(t)) += ')';
    s.append("@").append(std::to_string(t.pos));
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
      {"x\x1ay", "id(x)@1"},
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
      {"global predicates database reference determ nondeterm language as",
       "global@1 preds@8 db@19 ref@28 determ@38 nondet@45 language@55 as@64"},
      {"\v\fx", "id(x)@3"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(c.text), c.tokens) << c.text;
}

TEST(Scanner, LexicalErrors) {
  const std::string id250(250, 'a');
  const std::string str64(64, 's');
  EXPECT_EQ(render(id250), "id(" + id250 + ")@1");
  EXPECT_EQ(render("\"" + str64 + "\""), "str(" + str64 + ")@1");
  const std::string errors[] = {
      std::string(251, 'a'),
      std::string("\"").append(65, 's') + "\"",
      "\"open\nx\"",
      "\"open",
      "/* /* */",
      "/*",
      "x /* *",
  };
  for (const auto& text : errors) {
    bool ok = true;
    render(text, &ok);
    EXPECT_FALSE(ok) << text;
  }
}

TEST(Scanner, PositionsWrapAt16Bits) {
  // A token after 32767 characters has a negative position; after 65536 it starts again.
  std::string text(32766, ' ');
  text += "a b";
  text += std::string(65536 - 32769, ' ');
  text += "c";
  EXPECT_EQ(render(text), "id(a)@32767 id(b)@-32767 id(c)@1");
}

TEST(Scanner, EqualIdentifiersShareASymbol) {
  Symbols symbols;
  Tokens t;
  ASSERT_TRUE(scan("Abc x abc ABC", symbols, t));
  EXPECT_EQ(t[0].ref, t[2].ref);
  EXPECT_EQ(t[0].ref, t[3].ref);
  EXPECT_NE(t[0].ref, t[1].ref);
  EXPECT_EQ(symbols.size(), 2u);
}

// The scanner takes plain stretches 64 characters at a time and hands everything else to the
// character-by-character steps; both must give the same tokens wherever a block ends.
TEST(Scanner, BlocksAgreeWithBytewise) {
  // clang-format off
  const std::string pieces[] = {
      " ", "  ", "\n", "\t", "\r\n", "a", "b1", "Abc", "x_y_z", "_", "9", "12ab", "domains",
      "AS", "as", "(", ")", ";", ",", "=", "*", "+", "-", ".", "/", "/*c*/", "/*/**/*/", "%c\n",
      "\"s\"", "\"\"", "\x81", "\x9az", "\x80", "@", "#", "[", "\x7f", "\x01",
      std::string(63, 'q'), std::string(70, 'W'), std::string(250, 'i')};
  // Each ends the scan: at most one in a text.
  const std::string endings[] = {"\x1a", std::string(251, 'j'), "\"open\n", "/* open"};
  // clang-format on
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t length = 1 + random() % 600;
    while (text.size() < length) text += pieces[random() % std::size(pieces)];
    if (round % 8 == 0) text.insert(random() % text.size(), endings[random() % std::size(endings)]);
    bool blocks_ok = false;
    bool bytewise_ok = false;
    const std::string by_blocks = render(text, &blocks_ok, scan);
    const std::string bytewise = render(text, &bytewise_ok, scan_bytewise);
    ASSERT_EQ(blocks_ok, bytewise_ok) << text;
    ASSERT_EQ(by_blocks, bytewise) << text;
  }
}

// The list starts with room for one token per two characters and grows past it.
TEST(Scanner, MoreTokensThanFirstRoom) {
  const std::string text(3000, '(');
  Symbols symbols;
  Tokens tokens;
  ASSERT_TRUE(scan(text, symbols, tokens));
  ASSERT_EQ(tokens.size(), 3000u);
  EXPECT_EQ(tokens[2999].pos, 3000);
  EXPECT_EQ(tokens[2999].kind, Kind::lpar);
}

TEST(Scanner, TokenText) {
  EXPECT_EQ(token_text(Kind::domains_), "domains");
  EXPECT_EQ(token_text(Kind::rpar), ")");
  EXPECT_EQ(token_text(Kind::id), "");
  EXPECT_EQ(token_text(Kind::str), "");
  EXPECT_EQ(token_text(Kind::nill), "");
}

}  // namespace
}  // namespace declgen
