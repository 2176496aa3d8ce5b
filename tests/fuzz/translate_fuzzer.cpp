// libFuzzer target on the translator core: any bytes as the content of NAME.PRO, through the
// whole pipeline to screen text and C text (declgen::translate), with the properties of
// translate_properties.h checked on every input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/fuzz/translate_properties.h"

namespace {

// A lexical error is placed at the first character of the construct in error: a string's quote,
// the "/*" of a comment, an identifier's first character.
bool lexical_error_placed(std::string_view bytes) {
  const std::string_view text = declgen::source_text(bytes);
  declgen::Translation t;
  if (t.prepare(std::string(text)) != declgen::Outcome::lexical_error) return true;
  const declgen::ScanResult& e = t.scan_result();
  if (e.offset >= text.size()) return false;
  const char c = text[e.offset];
  switch (e.error) {
    case declgen::LexError::string_too_long:
    case declgen::LexError::string_not_closed:
      return c == '"';
    case declgen::LexError::comment_not_closed:
      return c == '/' && e.offset + 1 < text.size() && text[e.offset + 1] == '*';
    case declgen::LexError::identifier_too_long:
      return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
             static_cast<unsigned char>(c) >= 0x81;
    case declgen::LexError::none:
      break;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The driver rejects files of 65,520 bytes or more before the core sees them.
  if (size >= declgen::kMaxSourceBytes) return -1;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!lexical_error_placed(bytes)) {
    std::fprintf(stderr, "declgen property broken: a lexical error is misplaced\n");
    std::abort();
  }
  const std::string broken = declgen::fuzz::check_translation(bytes);
  if (!broken.empty()) {
    std::fprintf(stderr, "declgen property broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
