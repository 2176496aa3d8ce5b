// libFuzzer target on the translator core: any bytes as the content of NAME.PRO, through the
// whole pipeline to screen text and C text (declgen::translate), with the properties of
// translate_properties.h checked on every input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/fuzz/translate_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The driver rejects files of 65,520 bytes or more before the core sees them.
  if (size >= declgen::kMaxSourceBytes) return -1;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string broken = declgen::fuzz::check_translation(bytes);
  if (!broken.empty()) {
    std::fprintf(stderr, "declgen property broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
