// The parts of the server in process: code page 437 both ways, the conversion of positions, and
// the message reader on input that arrives in pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/cp437.h"
#include "lsp/framing.h"
#include "lsp/positions.h"

namespace declgen::lsp {
namespace {

TEST(Cp437, EveryByteComesBackAndOthersAreUnmappable) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const Encoded back = encode_cp437(to_utf8(all));
  EXPECT_TRUE(back.unmappable.empty());
  EXPECT_EQ(back.bytes, all);
  EXPECT_EQ(to_utf8("\x81\x94\xe1\xfe"), "\xc3\xbc\xc3\xb6\xc3\x9f\xe2\x96\xa0");  // ü ö ß ■
  // Greek small beta for sharp s, as fonts often show it; the euro sign and an emoji are not
  // there; a malformed byte is one unmappable character.
  const Encoded e = encode_cp437(
      "a\xce\xb2\xe2\x82\xac\xf0\x9f\x98\x80\xff"
      "b");
  EXPECT_EQ(e.bytes, "a\xe1???b");
  ASSERT_EQ(e.unmappable.size(), 3u);
  EXPECT_EQ(e.unmappable[0].offset, 2u);
  EXPECT_EQ(e.unmappable[0].code_point, U'\u20ac');
  EXPECT_EQ(e.unmappable[1].code_point, U'\U0001F600');
  EXPECT_EQ(e.unmappable[2].code_point, U'\uFFFD');
}

// Lines end at LF, CR LF and a lone CR; characters count in the agreed units.
TEST(Positions, LinesAndUnitsBothWays) {
  // "ab\r\n" "ö€x\r" "\n" "😀y" : the euro sign and the emoji are unmappable.
  const std::string utf8 = "ab\r\n\xc3\xb6\xe2\x82\xacx\r\n\r\xf0\x9f\x98\x80y";
  struct Case {
    std::uint32_t offset;
    Position utf16, utf8;
  };
  const Case cases[] = {
      {0, {0, 0}, {0, 0}},  {2, {0, 2}, {0, 2}},  {4, {1, 0}, {1, 0}},
      {5, {1, 1}, {1, 2}},  {6, {1, 2}, {1, 5}},  {9, {2, 0}, {2, 0}},
      {10, {3, 0}, {3, 0}}, {11, {3, 2}, {3, 4}}, {12, {3, 3}, {3, 5}},
  };
  for (const Encoding enc : {Encoding::utf16, Encoding::utf8}) {
    const TextMap map(encode_cp437(utf8), enc);
    ASSERT_EQ(map.size(), 12u);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.offset);
      const Position want = enc == Encoding::utf16 ? c.utf16 : c.utf8;
      const Position got = map.position(c.offset);
      EXPECT_EQ(got.line, want.line);
      EXPECT_EQ(got.character, want.character);
      EXPECT_EQ(map.offset(want), c.offset);
    }
    // Past the end of a line: its end, before the line end; past the last line: the end.
    EXPECT_EQ(map.offset({0, 99}), 2u);
    EXPECT_EQ(map.offset({2, 5}), 9u);
    EXPECT_EQ(map.offset({99, 0}), 12u);
    // Inside the units of one character: that character.
    EXPECT_EQ(map.offset({3, 1}), 10u);
    EXPECT_EQ(map.position(999).line, 3u);
  }
}

class Pieces final : public ByteSource {
 public:
  Pieces(std::string data, std::size_t piece) : data_(std::move(data)), piece_(piece) {}
  std::size_t read(char* to, std::size_t n) override {
    const std::size_t k = std::min({n, piece_, data_.size() - at_});
    data_.copy(to, k, at_);
    at_ += k;
    return k;
  }

 private:
  std::string data_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

// The same messages and problems whatever pieces the input arrives in.
TEST(MessageReader, PiecesOfAnySize) {
  const std::string input = frame("{\"a\":1}") + "\r\n" + "content-length:  3 \r\nX: y\r\n\r\n[1]" +
                            "Content-Length: 20\r\n\r\n" + std::string(20, 'z') +
                            "no header\r\n\r\n" + frame("{}") + "Content-Length: 9\r\n\r\n{";
  using S = MessageReader::Status;
  const std::vector<std::pair<S, std::string>> expected = {
      {S::message, "{\"a\":1}"}, {S::message, "[1]"}, {S::too_large, ""},
      {S::bad_header, ""},       {S::message, "{}"},  {S::end, ""},
  };
  for (const std::size_t piece : {1u, 2u, 7u, 4096u}) {
    SCOPED_TRACE(piece);
    Pieces source(input, piece);
    MessageReader reader(source, 10);
    for (const auto& [status, body] : expected) {
      const auto r = reader.next();
      EXPECT_EQ(r.status, status) << r.problem;
      EXPECT_EQ(r.body, body);
    }
    EXPECT_EQ(reader.next().status, S::end);
  }
}

}  // namespace
}  // namespace declgen::lsp
