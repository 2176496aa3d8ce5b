// The sweep that found the words a C name of NAME.C must not be, kept as a test: every
// identifier-like word of the binaries of gcc 12 and clang 14 was tried as a domain (a typedef
// name, a member, a parameter), a functor (a macro and a union member) and an external name (a
// function), and these are the words that one of the compilers rejected in one of these places
// (as C11 or gnu17, -Wall -Wextra -pedantic -Werror), with the keywords of C23 beside them. For
// each, declgen warns in exactly the places of its row; where it does not warn, both compilers
// take the file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "app/translate.h"

namespace declgen {
namespace {

struct Row {
  bool as_domain, as_functor, as_external;
  std::string_view words;  // separated by blanks
};

constexpr Row kRows[] = {
    {true, true, true,
     "alignas alignof bool constexpr false i386 inline linux nullptr restrict static_assert "
     "thread_local true typeof typeof_unqual unix"},
    {false, true, true, "struct"},
    {true, false, true,
     "_mm_clflush _mm_getcsr _mm_lfence _mm_mfence _mm_pause _mm_prefetch _mm_setcsr "
     "_mm_sfence char"},
    {false, false, true,
     "abort abs acos acosf acosh acoshf acoshl acosl aligned_alloc alloca asin asinf asinh "
     "asinhf asinhl asinl asm atan atan2 atan2f atan2l atanf atanh atanhf atanhl atanl auto "
     "bcmp break bzero cabs cabsf cabsl cacos cacosf cacosh cacoshf cacoshl cacosl calloc carg "
     "cargf cargl case casin casinf casinh casinhf casinhl casinl catan catanf catanh catanhf "
     "catanhl catanl cbrt cbrtf cbrtl ccos ccosf ccosh ccoshf ccoshl ccosl ceil ceilf ceill "
     "cexp cexpf cexpl cimag cimagf cimagl clog clogf clogl conj conjf conjl const continue "
     "copysign copysignf copysignl cos cosf cosh coshf coshl cosl cpow cpowf cpowl cproj "
     "cprojf cprojl creal crealf creall csin csinf csinh csinhf csinhl csinl csqrt csqrtf "
     "csqrtl ctan ctanf ctanh ctanhf ctanhl ctanl default do double else enum erf erfc erfcf "
     "erfcl erff erfl exp exp2 exp2f exp2l expf expl expm1 expm1f expm1l extern fabs fabsf "
     "fabsl fdim fdimf fdiml finite finitef finitel float floor floorf floorl fma fmaf fmal "
     "fmax fmaxf fmaxl fmin fminf fminl fmod fmodf fmodl fopen for fprintf fread free frexp "
     "frexpf frexpl fscanf fwrite goto hypot hypotf hypotl if ilogb ilogbf ilogbl index int "
     "isalnum isalpha isblank iscntrl isdigit isgraph islower isprint ispunct isspace isupper "
     "isxdigit labs ldexp ldexpf ldexpl lgamma lgammaf lgammal llabs llrint llrintf llrintl "
     "llround llroundf llroundl log log10 log10f log10l log1p log1pf log1pl log2 log2f log2l "
     "logb logbf logbl logf logl long lrint lrintf lrintl lround lroundf lroundl main malloc "
     "memalign memccpy memchr memcmp memcpy memmove mempcpy memset modf modff modfl nan nanf "
     "nanl nearbyint nearbyintf nearbyintl nextafter nextafterf nextafterl nexttoward "
     "nexttowardf nexttowardl pow powf powl printf realloc register remainder remainderf "
     "remainderl remquo remquof remquol return rindex rint rintf rintl round roundf roundl "
     "scalbln scalblnf scalblnl scalbn scalbnf scalbnl scanf short signed sin sinf sinh sinhf "
     "sinhl sinl sizeof snprintf sprintf sqrt sqrtf sqrtl sscanf static stpcpy stpncpy "
     "strcasecmp strcat strchr strcmp strcpy strcspn strdup strerror strlen strncasecmp "
     "strncat strncmp strncpy strndup strpbrk strrchr strspn strstr strtod strtof strtok "
     "strtol strtold strtoll strtoul strtoull strxfrm switch tan tanf tanh tanhf tanhl tanl "
     "tgamma tgammaf tgammal tolower toupper trunc truncf truncl typedef union unsigned "
     "va_copy va_end va_start vfork vfprintf vfscanf void volatile vprintf vscanf vsnprintf "
     "vsprintf vsscanf wcschr wcscmp wcslen wcsncmp while wmemchr wmemcmp wmemcpy wmemmove"},
};

bool warns(const std::string& source) {
  const TranslateResult r = translate(source);
  EXPECT_EQ(r.outcome, Outcome::generated) << source;
  return r.diagnostics.warnings() != 0;
}

TEST(CWords, TheSweepsWordsWarnWhereTheCompilersRejectThem) {
  for (const Row& row : kRows) {
    std::istringstream words{std::string(row.words)};
    for (std::string w; words >> w;) {
      EXPECT_EQ(warns("global domains\n  " + w + " = integer\n  d = f(" + w +
                      ", real) ; e\nglobal predicates\n  p(" + w + ") - (i) language c\n"),
                row.as_domain)
          << w << " as a domain";
      EXPECT_EQ(warns("global domains\n  d = " + w +
                      "(integer) ; e\nglobal predicates\n  p(d) - (i) language c\n"),
                row.as_functor)
          << w << " as a functor";
      EXPECT_EQ(warns("global predicates\n  p(integer) - (i) language c as \"" + w + "\"\n"),
                row.as_external)
          << w << " as an external name";
    }
  }
}

}  // namespace
}  // namespace declgen
