// Replays the fuzz seed corpus, the regression inputs that fuzzing found, and every e2e input
// through the properties the fuzz target checks (tests/fuzz/translate_properties.h), so that a
// finding stays fixed in every build, not only in the clang fuzz build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/fuzz/translate_properties.h"
#include "tests/robustness/util.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs() {
  const fs::path root = DECLGEN_SOURCE_DIR;
  std::vector<fs::path> files;
  for (const fs::path& dir :
       {root / "tests/fuzz/corpus/declgen", root / "tests/fuzz/regressions/declgen",
        root / "tests/e2e/cases", root / "examples"}) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      const fs::path& p = e.path();
      const bool in_e2e = p.string().find("/tests/e2e/cases/") != std::string::npos;
      // Of the e2e cases only what lies in in/; of examples only the .PRO files.
      if (in_e2e && p.parent_path().string().find("/in") == std::string::npos) continue;
      if (dir.filename() == "examples" && p.extension() != ".PRO") continue;
      files.push_back(p);
    }
  }
  return files;
}

TEST(CorpusReplay, EveryInputKeepsTheProperties) {
  const std::vector<fs::path> files = inputs();
  ASSERT_GT(files.size(), 20u);
  for (const fs::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    if (text.size() >= declgen::kMaxSourceBytes) continue;  // the driver rejects it
    std::string broken;
    robust::on_stack_of(robust::kDefaultStack,
                        [&] { broken = declgen::fuzz::check_translation(text); });
    EXPECT_EQ(broken, "") << p;
  }
}

}  // namespace
