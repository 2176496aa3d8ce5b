#include <gtest/gtest.h>
#include "front/scanner.h"
TEST(Scanner, Empty) {
  std::string f; declgen::Tokens t;
  EXPECT_TRUE(declgen::scan("", f, t));
}
