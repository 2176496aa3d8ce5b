#include "app/translate.h"

#include <gtest/gtest.h>

#include <string>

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
