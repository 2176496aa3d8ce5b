// The generated inputs have the asked size, translate as their shape promises, and exercise what
// the shape is for.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/translate.h"
#include "bench/shapes.h"

namespace {

using declgen::Outcome;
using declgen::bench::make_input;
using declgen::bench::Shape;

constexpr std::size_t kSizes[] = {1024, 8192, 20000, declgen::bench::kLargestInput};

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Shapes, HaveTheSizeAndTranslateAsExpected) {
  for (const auto& shape : declgen::bench::all_shapes()) {
    for (std::size_t size : kSizes) {
      SCOPED_TRACE(std::string(shape.name) + " " + std::to_string(size));
      const std::string input = make_input(shape.shape, size);
      EXPECT_EQ(input.size(), size);
      const auto r = declgen::translate(input);
      EXPECT_EQ(r.outcome, shape.valid ? Outcome::generated : Outcome::syntax_error)
          << r.diagnostic;
      EXPECT_EQ(r.c_text.empty(), !shape.valid);
    }
  }
}

TEST(Shapes, EveryDeclaredDomainIsReached) {
  // One typedef per declared domain: the global predicates reach all of them.
  const std::pair<Shape, std::string_view> cases[] = {
      {Shape::domains, "\n  d"}, {Shape::chains, "\n  c"}, {Shape::comments, "\n  m"}};
  for (const auto& [shape, decl] : cases) {
    for (std::size_t size : kSizes) {
      SCOPED_TRACE(std::to_string(static_cast<int>(shape)) + " " + std::to_string(size));
      const std::string input = make_input(shape, size);
      const std::size_t declared = count(input, std::string(decl) + "0 ") == 1
                                       ? count(input, decl)
                                       : 0;  // the stem must not occur elsewhere
      EXPECT_GE(declared, size / 1000 + 1);
      EXPECT_EQ(count(declgen::translate(input).c_text, "typedef"), declared);
    }
  }
}

TEST(Shapes, ParamsGivesOnePrototypePerFlowPatternWithTheWholeList) {
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    const std::string input = make_input(Shape::params, size);
    const std::string c = declgen::translate(input).c_text;
    EXPECT_GE(count(input, "\n      ("), 10u);
    EXPECT_EQ(count(c, "\nvoid far "), count(input, "\n      ("));
    // Every prototype has size / 64 parameters.
    const std::size_t first = c.find("\nvoid far ");
    const std::string_view proto(c.data() + first, c.find(';', c.find(')', first)) - first);
    EXPECT_EQ(count(proto, ",") + 1, size / 64);
  }
}

TEST(Shapes, AltsGivesTheTokenTableOfAllAlternatives) {
  for (std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    const std::string input = make_input(Shape::alts, size);
    const std::string c = declgen::translate(input).c_text;
    const std::size_t tok_alts = count(input, "\n      ; t") + 1;
    EXPECT_GT(tok_alts, size / 100);
    EXPECT_NE(c.find("#define MAXTOKS " + std::to_string(tok_alts) + "\n"), std::string::npos);
  }
}

TEST(Shapes, SynerrReportsAPositionAtTheVeryEnd) {
  // Past 32767 positions wrap to negative values, and the report keeps the furthest one before
  // the wrap, so only the smaller sizes show where the error is.
  for (std::size_t size : {1024, 8192, 20000}) {
    SCOPED_TRACE(size);
    const auto r = declgen::translate(make_input(Shape::synerr, size));
    const auto at = r.screen.find("At position: ");
    ASSERT_NE(at, std::string::npos) << r.screen;
    const long pos = std::stol(r.screen.substr(at + 13));
    EXPECT_GT(pos, static_cast<long>(size) - 40);
    EXPECT_LE(pos, static_cast<long>(size));
  }
}

}  // namespace
