#include "app/translate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace declgen {
namespace {

constexpr std::string_view kSource =
    "global domains\n  t = f(integer); g\nglobal predicates\n  p(t) - (i) language c\n";

struct Result {
  Outcome outcome;
  std::string screen;
  std::string c_text;
};

Result finish(Translation& t, Outcome outcome) {
  Result r{outcome, t.screen(), {}};
  if (outcome == Outcome::generated) {
    StringSink sink;
    t.generate(sink);
    r.c_text = sink.text();
  }
  return r;
}

Result in_room(std::string_view bytes) {
  Translation t;
  char* room = t.file_room(bytes.size() + 1);
  std::memcpy(room, bytes.data(), bytes.size());
  return finish(t, t.prepare(source_text(std::string_view(room, bytes.size()))));
}

Result copied(std::string_view bytes) {
  Translation t;
  const std::string text(bytes);
  return finish(t, t.prepare(source_text(text)));
}

// A file read into the translation's room is scanned where it lies, and the room's bytes after
// the text (a Ctrl-Z and what follows it, or bytes of no file) must not change the result.
TEST(Translation, TextInTheRoomAsWhenCopied) {
  for (const std::string& bytes : {std::string(kSource), std::string(kSource) + "\x1a  junk x",
                                   std::string(kSource) + "\x1a", std::string("domains\n  x = ")}) {
    const Result a = in_room(bytes);
    const Result b = copied(bytes);
    EXPECT_EQ(a.outcome, b.outcome) << bytes;
    EXPECT_EQ(a.screen, b.screen) << bytes;
    EXPECT_EQ(a.c_text, b.c_text) << bytes;
  }
}

TEST(Translation, LargerRoomKeepsTheBytesRead) {
  Translation t;
  char* room = t.file_room(20);
  std::memcpy(room, kSource.data(), 20);
  room = t.file_room(kSource.size() + 1, 20);
  std::memcpy(room + 20, kSource.data() + 20, kSource.size() - 20);
  const Result a = finish(t, t.prepare(std::string_view(room, kSource.size())));
  EXPECT_EQ(a.c_text, copied(kSource).c_text);
}

// A second translation of a text in the room of the first: the text outlives the state it was in.
TEST(Translation, SecondTranslationOfTheRoomText) {
  Translation t;
  char* room = t.file_room(kSource.size() + 1);
  std::memcpy(room, kSource.data(), kSource.size());
  const std::string_view text(room, kSource.size());
  const Result first = finish(t, t.prepare(text));
  const Result second = finish(t, t.prepare(text));
  EXPECT_EQ(second.c_text, first.c_text);
  EXPECT_EQ(second.screen, first.screen);
}

}  // namespace
}  // namespace declgen
