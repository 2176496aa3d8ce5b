// libFuzzer target on the translator core: any bytes as the content of NAME.PRO, through the
// whole pipeline to screen text and C text (declgen::translate), with the properties of
// translate_properties.h checked on every input; and the block scanner checked against the
// character-by-character one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "front/scanner.h"
#include "tests/fuzz/translate_properties.h"

namespace {

// The same tokens, symbols and verdict from both scans.
bool scans_agree(std::string_view text) {
  declgen::Symbols symbols_a, symbols_b;
  declgen::Tokens a, b;
  const bool ok_a = declgen::scan(text, symbols_a, a);
  const bool ok_b = declgen::scan_bytewise(text, symbols_b, b);
  if (ok_a != ok_b) return false;
  if (!ok_a) return true;
  if (a.size() != b.size() || symbols_a.size() != symbols_b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].pos != b[i].pos || a.text(a[i]) != b.text(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The driver rejects files of 65,520 bytes or more before the core sees them.
  if (size >= declgen::kMaxSourceBytes) return -1;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!scans_agree(bytes)) {
    std::fprintf(stderr, "declgen property broken: the two scans differ\n");
    std::abort();
  }
  const std::string broken = declgen::fuzz::check_translation(bytes);
  if (!broken.empty()) {
    std::fprintf(stderr, "declgen property broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
