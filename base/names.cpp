#include "base/names.h"

namespace declgen {

std::uint16_t name_traits(std::string_view t) {
  std::uint16_t traits = 0;
  bool lower = false;
  for (const char c : t) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') {
      lower = true;
    } else if (u == '_') {
      traits |= kUnderscore;
    } else if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))) {
      traits |= kOddByte;
    }
  }
  if (!lower) traits |= kNoLowerCase;
  if (t == "inline" || t == "restrict") traits |= kLowerKeyword;
  if (t == "struct") traits |= kStructWord;
  return traits;
}

}  // namespace declgen
