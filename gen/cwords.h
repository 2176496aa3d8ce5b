// The words a C name of NAME.C must not be, in one table: what each is decides the warning. The
// selectors' own reserved words, which rename with "_0" (gen/cident.h), are another matter: they
// change NAME.C, these only warn.
#pragma once

#include <cstdint>
#include <string_view>

namespace declgen {

enum class CWord : std::uint8_t {
  none,
  keyword,       // a C11 keyword, or a word gcc and clang take as one in C11 or the GNU modes
  dos,           // far, cdecl, pascal: the compile defines them away
  c23_keyword,   // a keyword of C23 only
  stdbool,       // bool, true, false: keywords of C23, macros of <stdbool.h>
  builtin,       // a built-in function of the compilers
  library,       // a library function the compilers know: a prototype of other types conflicts
  gnu_macro,     // a macro the compilers predefine in the GNU modes (-std=gnu11)
  own_macro,     // a macro NAME.C defines itself: the checks of the model's macros decide
  cxx_keyword,   // a keyword of C++ (to C++20) that C has not
  cxx_operator,  // an alternative token of C++: and, or, not ...
};

// What `text` is, compared byte for byte; `hash` is its text_hash (base/names.h).
CWord c_word(std::string_view text, std::uint32_t hash);

}  // namespace declgen
