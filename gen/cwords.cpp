/*
 * Classifies a text as a word that C, C++ or their compilers give a meaning of its own, so that
 * the checks of the generated names can pick a warning. Ten word lists, one for each class, are
 * merged while compiling into a single table ordered by hash, and nothing changes it afterwards. A
 * lookup goes from the cheap test to the dear one: a bit test on the hash, a binary search of the
 * hashes, then a comparison of the texts. The caller brings the hash along, and it has to be the
 * one text_hash() gives for the same text, or a listed word is missed.
 */
#include "gen/cwords.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/names.h"

namespace declgen {
namespace {

// One word and its class. The text views a string literal, so an entry owns nothing and can be
// copied freely by the sort.
struct Word {
  std::string_view text;
  CWord what;
};

// Words gcc 12 and clang 14 reject as a member, a parameter or a function name, found by trying
// every identifier-like word of their binaries in each place, besides the keywords of C23 and
// C++ and the alternative tokens, which they do not yet reject in C.
constexpr std::string_view kKeywords[] = {
    "auto",           "break",         "case",       "char",
    "const",          "continue",      "default",    "do",
    "double",         "else",          "enum",       "extern",
    "float",          "for",           "goto",       "if",
    "inline",         "int",           "long",       "register",
    "restrict",       "return",        "short",      "signed",
    "sizeof",         "static",        "struct",     "switch",
    "typedef",        "union",         "unsigned",   "void",
    "volatile",       "while",         "asm",        "typeof",
    "_Alignas",       "_Alignof",      "_Atomic",    "_Bool",
    "_Complex",       "_Generic",      "_Imaginary", "_Noreturn",
    "_Static_assert", "_Thread_local", "_Pragma",    "_Float16",
    "_Float32",       "_Float64",      "_Float128",  "_Float32x",
    "_Float64x",      "_Decimal32",    "_Decimal64", "_Decimal128"};
// Checker::improper() warns of these for a name of whatever kind, since the compile defines them
// as empty: a member called "far" would vanish from its declaration.
constexpr std::string_view kDos[] = {"far", "cdecl", "pascal"};
// Ordinary identifiers to a C11 or C17 compiler unless a header defines them. "typeof" is not here
// but among the keywords, because the GNU modes already take it as one.
constexpr std::string_view kC23[] = {"alignas",       "alignof",      "constexpr",    "nullptr",
                                     "static_assert", "thread_local", "typeof_unqual"};
// Apart from the other C23 keywords because an older compile trips over them too, once it includes
// <stdbool.h>; the warning names both causes.
constexpr std::string_view kStdbool[] = {"bool", "true", "false"};
// Only as function names: as members and parameters the compilers take them.
constexpr std::string_view kBuiltins[] = {"va_start", "va_end", "va_copy"};
// Matters for function names only: a prototype such as "index" with other parameter types
// conflicts with the declaration the compilers have built in, while a member "index" is accepted
// and gets no warning.
constexpr std::string_view kLibrary[] = {
    "abort",       "abs",         "acos",          "acosf",      "acosh",      "acoshf",
    "acoshl",      "acosl",       "aligned_alloc", "alloca",     "asin",       "asinf",
    "asinh",       "asinhf",      "asinhl",        "asinl",      "atan",       "atan2",
    "atan2f",      "atan2l",      "atanf",         "atanh",      "atanhf",     "atanhl",
    "atanl",       "bcmp",        "bzero",         "cabs",       "cabsf",      "cabsl",
    "cacos",       "cacosf",      "cacosh",        "cacoshf",    "cacoshl",    "cacosl",
    "calloc",      "carg",        "cargf",         "cargl",      "casin",      "casinf",
    "casinh",      "casinhf",     "casinhl",       "casinl",     "catan",      "catanf",
    "catanh",      "catanhf",     "catanhl",       "catanl",     "cbrt",       "cbrtf",
    "cbrtl",       "ccos",        "ccosf",         "ccosh",      "ccoshf",     "ccoshl",
    "ccosl",       "ceil",        "ceilf",         "ceill",      "cexp",       "cexpf",
    "cexpl",       "cimag",       "cimagf",        "cimagl",     "clog",       "clogf",
    "clogl",       "conj",        "conjf",         "conjl",      "copysign",   "copysignf",
    "copysignl",   "cos",         "cosf",          "cosh",       "coshf",      "coshl",
    "cosl",        "cpow",        "cpowf",         "cpowl",      "cproj",      "cprojf",
    "cprojl",      "creal",       "crealf",        "creall",     "csin",       "csinf",
    "csinh",       "csinhf",      "csinhl",        "csinl",      "csqrt",      "csqrtf",
    "csqrtl",      "ctan",        "ctanf",         "ctanh",      "ctanhf",     "ctanhl",
    "ctanl",       "erf",         "erfc",          "erfcf",      "erfcl",      "erff",
    "erfl",        "exp",         "exp2",          "exp2f",      "exp2l",      "expf",
    "expl",        "expm1",       "expm1f",        "expm1l",     "fabs",       "fabsf",
    "fabsl",       "fdim",        "fdimf",         "fdiml",      "finite",     "finitef",
    "finitel",     "floor",       "floorf",        "floorl",     "fma",        "fmaf",
    "fmal",        "fmax",        "fmaxf",         "fmaxl",      "fmin",       "fminf",
    "fminl",       "fmod",        "fmodf",         "fmodl",      "fopen",      "fprintf",
    "fread",       "free",        "frexp",         "frexpf",     "frexpl",     "fscanf",
    "fwrite",      "hypot",       "hypotf",        "hypotl",     "ilogb",      "ilogbf",
    "ilogbl",      "index",       "isalnum",       "isalpha",    "isblank",    "iscntrl",
    "isdigit",     "isgraph",     "islower",       "isprint",    "ispunct",    "isspace",
    "isupper",     "isxdigit",    "labs",          "ldexp",      "ldexpf",     "ldexpl",
    "lgamma",      "lgammaf",     "lgammal",       "llabs",      "llrint",     "llrintf",
    "llrintl",     "llround",     "llroundf",      "llroundl",   "log",        "log10",
    "log10f",      "log10l",      "log1p",         "log1pf",     "log1pl",     "log2",
    "log2f",       "log2l",       "logb",          "logbf",      "logbl",      "logf",
    "logl",        "lrint",       "lrintf",        "lrintl",     "lround",     "lroundf",
    "lroundl",     "malloc",      "memalign",      "memccpy",    "memchr",     "memcmp",
    "memcpy",      "memmove",     "mempcpy",       "memset",     "modf",       "modff",
    "modfl",       "nan",         "nanf",          "nanl",       "nearbyint",  "nearbyintf",
    "nearbyintl",  "nextafter",   "nextafterf",    "nextafterl", "nexttoward", "nexttowardf",
    "nexttowardl", "pow",         "powf",          "powl",       "printf",     "realloc",
    "remainder",   "remainderf",  "remainderl",    "remquo",     "remquof",    "remquol",
    "rindex",      "rint",        "rintf",         "rintl",      "round",      "roundf",
    "roundl",      "scalbln",     "scalblnf",      "scalblnl",   "scalbn",     "scalbnf",
    "scalbnl",     "scanf",       "sin",           "sinf",       "sinh",       "sinhf",
    "sinhl",       "sinl",        "snprintf",      "sprintf",    "sqrt",       "sqrtf",
    "sqrtl",       "sscanf",      "stpcpy",        "stpncpy",    "strcasecmp", "strcat",
    "strchr",      "strcmp",      "strcpy",        "strcspn",    "strdup",     "strerror",
    "strlen",      "strncasecmp", "strncat",       "strncmp",    "strncpy",    "strndup",
    "strpbrk",     "strrchr",     "strspn",        "strstr",     "strtod",     "strtof",
    "strtok",      "strtol",      "strtold",       "strtoll",    "strtoul",    "strtoull",
    "strxfrm",     "tan",         "tanf",          "tanh",       "tanhf",      "tanhl",
    "tanl",        "tgamma",      "tgammaf",       "tgammal",    "tolower",    "toupper",
    "trunc",       "truncf",      "truncl",        "vfork",      "vfprintf",   "vfscanf",
    "vprintf",     "vscanf",      "vsnprintf",     "vsprintf",   "vsscanf",    "wcschr",
    "wcscmp",      "wcslen",      "wcsncmp",       "wmemchr",    "wmemcmp",    "wmemcpy",
    "wmemmove"};
// Defined as 1 in the GNU modes, so "int linux;" would read "int 1;". As with any macro the place
// of the name makes no difference, and the checker warns for each kind of name.
constexpr std::string_view kGnuMacros[] = {"unix", "linux", "i386"};
// Checker::improper() gives no warning for this class, just as for no word at all. The capitals
// count: "CHAR" is found here, "char" among the keywords.
constexpr std::string_view kOwnMacros[] = {"VARFNO",  "CONSTFNO", "LISTFNO",     "NILLFNO",
                                           "INTEGER", "CHAR",     "REAL",        "STRING",
                                           "SYMBOL",  "REF",      "BT_SELECTOR", "MAXTOKS"};
// Holds only what C leaves free. Words that C++ shares with C or C23, such as "inline", "bool" or
// "nullptr", stand in the lists above and so get the C warning, which does not depend on
// -Wc++-compat.
constexpr std::string_view kCxxKeywords[] = {"catch",     "char8_t",     "char16_t",
                                             "char32_t",  "class",       "concept",
                                             "consteval", "constinit",   "const_cast",
                                             "co_await",  "co_return",   "co_yield",
                                             "decltype",  "delete",      "dynamic_cast",
                                             "explicit",  "export",      "friend",
                                             "mutable",   "namespace",   "new",
                                             "noexcept",  "operator",    "private",
                                             "protected", "public",      "reinterpret_cast",
                                             "requires",  "static_cast", "template",
                                             "this",      "throw",       "try",
                                             "typeid",    "typename",    "using",
                                             "virtual",   "wchar_t"};
// A class of its own because C++ may accept such a name and change the meaning: the parameter "int
// bitand" reads as "int &", an unnamed reference, where a keyword would be an error.
constexpr std::string_view kCxxOperators[] = {"and",    "and_eq", "bitand", "bitor", "compl", "not",
                                              "not_eq", "or",     "or_eq",  "xor",   "xor_eq"};

// Must add up exactly the lists that are put into the table below. A list put there but not
// counted here overruns the array, which stops the compile; one counted but not put leaves blank
// entries in the table.
constexpr std::size_t kCount = std::size(kKeywords) + std::size(kDos) + std::size(kC23) +
                               std::size(kStdbool) + std::size(kBuiltins) + std::size(kLibrary) +
                               std::size(kGnuMacros) + std::size(kOwnMacros) +
                               std::size(kCxxKeywords) + std::size(kCxxOperators);

// The words sorted by their hash, and one bit a hash, so that almost every name is found no word
// by one test.
struct Table {
  // Ascending, and parallel to `words`: hashes[i] belongs to words[i]. The search reads this
  // compact array and touches a word only when its hash is equal.
  std::array<std::uint32_t, kCount> hashes{};
  std::array<Word, kCount> words{};
  // 4096 bits, picked by the hash modulo 4096. With fewer than 500 words at least seven of eight
  // bits stay clear, which is what makes the first test turn away most other names.
  std::array<std::uint64_t, 64> bits{};
};

// Evaluated by the compiler, so the table needs no set-up at run time and can be read during the
// initialization of other objects.
constexpr Table kTable = [] {
  Table t;
  std::array<Word, kCount> all{};
  std::size_t n = 0;
  const auto put = [&](std::span<const std::string_view> words, CWord what) {
    for (const auto w : words) all[n++] = {w, what};
  };
  // A word belongs in one list only. The sort below forgets the order of these calls and looks at
  // hashes alone, so a word put twice would be found under whichever class happened to land first.
  put(kKeywords, CWord::keyword);
  put(kDos, CWord::dos);
  put(kC23, CWord::c23_keyword);
  put(kStdbool, CWord::stdbool);
  put(kBuiltins, CWord::builtin);
  put(kLibrary, CWord::library);
  put(kGnuMacros, CWord::gnu_macro);
  put(kOwnMacros, CWord::own_macro);
  put(kCxxKeywords, CWord::cxx_keyword);
  put(kCxxOperators, CWord::cxx_operator);
  // Words of equal hash end up side by side in no particular order; c_word() goes through the
  // whole run, so the order within it does not matter.
  std::sort(all.begin(), all.end(),
            [](const Word& a, const Word& b) { return text_hash(a.text) < text_hash(b.text); });
  for (std::size_t i = 0; i < kCount; ++i) {
    t.words[i] = all[i];
    t.hashes[i] = text_hash(all[i].text);
    // For a hash of 5000: 5000 % 4096 is 904, 904 / 64 gives element 14, and 5000 % 64 gives bit
    // 8, which is bit 904 of the whole. maybe_word() has to use the same arithmetic, or listed
    // words would be turned away.
    t.bits[t.hashes[i] % 4096 / 64] |= std::uint64_t{1} << (t.hashes[i] % 64);
  }
  return t;
}();

// False when no text of the hash `h` is a word.
bool maybe_word(std::uint32_t h) {
  // A set bit proves nothing, as hashes that differ by a multiple of 4096 share it; a clear one is
  // final.
  return (kTable.bits[h % 4096 / 64] >> (h % 64) & 1) != 0;
}

}  // namespace

// Gives the class of `text`, or CWord::none. The text need not be an identifier, and the
// comparison is exact, capitals included.
CWord c_word(std::string_view text, std::uint32_t h) {
  // A whole family of names known by its prefix, which no hash can find, so it has to come before
  // the bit test.
  if (text.starts_with("_mm_")) return CWord::builtin;
  if (!maybe_word(h)) return CWord::none;
  // Starts at the first entry whose hash is not below `h` and stays while the hash is equal.
  // Different texts can have one hash, so a first mismatch must not end the search; if no entry
  // has the hash, the body never runs.
  for (auto i = std::lower_bound(kTable.hashes.begin(), kTable.hashes.end(), h);
       i != kTable.hashes.end() && *i == h; ++i) {
    const Word& w = kTable.words[static_cast<std::size_t>(i - kTable.hashes.begin())];
    if (w.text == text) return w.what;
  }
  // Reached by a text that shares its bit, or even its full hash, with a word but is none itself.
  return CWord::none;
}

}  // namespace declgen
