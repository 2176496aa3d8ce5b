// gen_inputs [-s SHAPE] DIR SIZE...
//
// Writes DIR/SHAPE_SIZE.PRO, a declaration file of exactly SIZE bytes (1024 to 65519), for every
// shape, or for the one given with -s. `gen_inputs --list` prints the shape names.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench/shapes.h"

namespace {

using declgen::bench::ShapeInfo;

int usage() {
  std::fputs("usage: gen_inputs [-s SHAPE] DIR SIZE...\n       gen_inputs --list\n", stderr);
  return 2;
}

// Binary mode keeps the CR LF and LF line ends as they are, so the file has exactly `text.size()`
// bytes. `fclose` stands before `ok` so that it runs even after a short write; it also reports
// failures in flushing buffered bytes.
bool write_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--list") {
    // `%s` needs a NUL after the name; the views in the shape table are made from string literals,
    // which have one.
    for (const ShapeInfo& s : declgen::bench::all_shapes()) std::printf("%s\n", s.name.data());
    return 0;
  }
  std::vector<ShapeInfo> shapes(declgen::bench::all_shapes().begin(),
                                declgen::bench::all_shapes().end());
  if (args.size() >= 2 && args[0] == "-s") {
    const auto s = declgen::bench::find_shape(args[1]);
    if (!s) {
      std::fprintf(stderr, "gen_inputs: no shape %.*s (see --list)\n",
                   static_cast<int>(args[1].size()), args[1].data());
      return 2;
    }
    shapes = {*s};
    // Leaves DIR and the sizes at the same indexes as without -s.
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() < 2) return usage();
  const std::string dir(args[0]);

  for (std::size_t i = 1; i < args.size(); ++i) {
    std::size_t size = 0;
    const std::string_view a = args[i];
    const auto r = std::from_chars(a.data(), a.data() + a.size(), size);
    // `from_chars` stops at the first character that is no digit: "8K" gives 8 with `r.ptr` at the
    // K, so the end check rejects it. Below 1024 `make_input` would throw. Sizes are checked one
    // by one, so files for earlier sizes are already written when a later one is rejected.
    if (r.ec != std::errc() || r.ptr != a.data() + a.size() || size < 1024 ||
        size > declgen::bench::kLargestInput) {
      std::fprintf(stderr, "gen_inputs: size %.*s is not between 1024 and %zu\n",
                   static_cast<int>(a.size()), a.data(), declgen::bench::kLargestInput);
      return 2;
    }
    for (const ShapeInfo& s : shapes) {
      // For example, DIR `out`, shape ALTS and size 8192 give `out/ALTS_8192.PRO`.
      const std::string path =
          dir + "/" + std::string(s.name) + "_" + std::to_string(size) + ".PRO";
      if (!write_file(path, declgen::bench::make_input(s.shape, size))) {
        std::perror(path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
