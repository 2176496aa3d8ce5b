// The unified diff of --check: what patch(1) makes of it, over random pairs of texts, and the
// exact text of a small one.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/unified_diff.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void write(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

TEST(UnifiedDiff, ExactText) {
  EXPECT_EQ(declgen::unified_diff("a\nb\n", "a\nb\n", "X", "Y"), "");
  EXPECT_EQ(declgen::unified_diff("1\n2\n3\n4\n5\n6\n7\n8\n9\n", "1\n2\n3\n4\nfive\n6\n7\n8\n9\n",
                                  "OLD.C", "NEW.C"),
            "--- OLD.C\n+++ NEW.C\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n");
  EXPECT_EQ(declgen::unified_diff("", "a\n", "/dev/null", "A.C"),
            "--- /dev/null\n+++ A.C\n@@ -0,0 +1 @@\n+a\n");
  EXPECT_EQ(declgen::unified_diff("a\nb", "a\nb\n", "A.C", "A.C"),
            "--- A.C\n+++ A.C\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n");
  EXPECT_EQ(declgen::unified_diff("a\nb\n", "b\n", "A.C", "A.C"),
            "--- A.C\n+++ A.C\n@@ -1,2 +1 @@\n-a\n b\n");
}

// Random texts of few distinct lines (so that they share many), the new one made from the old
// by random edits; patch(1) must turn the old into the new with the diff.
TEST(UnifiedDiff, PatchAppliesIt) {
  std::string t = (fs::temp_directory_path() / "declgen-diff-XXXXXX").string();
  const fs::path dir = mkdtemp(t.data());
  std::mt19937 rng(29);
  const auto line = [&] { return std::string(1, static_cast<char>('a' + rng() % 5)) + "\n"; };
  // First a pair whose second change, one of a run of equal lines, can be found at either end of
  // the run: its hunk must still have its 3 lines of context after it.
  const std::vector<std::string> fixed = {"b", "c", "c", "a", "a", "d", "a", "d", "b", "e",
                                          "a", "b", "b", "b", "b", "b", "b", "d", "c", "d"};
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> old_lines(rng() % 40);
    for (auto& l : old_lines) l = line();
    if (round == 0) {
      old_lines.clear();
      for (const auto& l : fixed) old_lines.push_back(l + "\n");
    }
    std::vector<std::string> new_lines = old_lines;
    if (round == 0) {
      new_lines[4] = "e\n";
      new_lines.erase(new_lines.begin() + 12);
    }
    for (int edits = round == 0 ? 0 : static_cast<int>(rng() % 6); edits > 0; --edits) {
      const std::size_t at = new_lines.empty() ? 0 : rng() % (new_lines.size() + 1);
      switch (rng() % 3) {
        case 0:
          new_lines.insert(new_lines.begin() + static_cast<std::ptrdiff_t>(at), line());
          break;
        case 1:
          if (at < new_lines.size())
            new_lines.erase(new_lines.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        default:
          if (at < new_lines.size()) new_lines[at] = line();
      }
    }
    std::string old_text, new_text;
    for (const auto& l : old_lines) old_text += l;
    for (const auto& l : new_lines) new_text += l;
    if (round % 7 == 1 && !old_text.empty()) old_text.pop_back();  // no line feed at the end
    const std::string diff = declgen::unified_diff(old_text, new_text, "F", "F");
    if (old_text == new_text) {
      EXPECT_EQ(diff, "");
      continue;
    }
    write(dir / "F", old_text);
    write(dir / "F.diff", diff);
    const std::string cmd = "cd '" + dir.string() + "' && patch -s -p0 F <F.diff >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "round " << round << ":\n" << diff;
    EXPECT_EQ(read(dir / "F"), new_text) << "round " << round << ":\n" << diff;
  }
  fs::remove_all(dir);
}

}  // namespace
