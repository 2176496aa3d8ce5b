#include "front/scanner.h"

#include <array>
#include <cstring>

namespace declgen {
namespace {

enum Class : std::uint8_t { digit, lower, upper, punct, end, other, line_end, blank };

constexpr std::array<Class, 256> make_classes() {
  std::array<Class, 256> c{};
  for (auto& x : c) x = other;
  for (int i = '0'; i <= '9'; ++i) c[i] = digit;
  for (int i = 'a'; i <= 'z'; ++i) c[i] = lower;
  for (int i = 'A'; i <= 'Z'; ++i) c[i] = upper;
  for (int i = 0x81; i <= 0x8D; ++i) c[i] = lower;
  for (int i : {0x91, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x9B, 0xA6, 0xA9}) c[i] = lower;
  for (int i = 0x9F; i <= 0xA4; ++i) c[i] = lower;
  for (int i : {0x8E, 0x8F, 0x90, 0x92, 0x99, 0x9A, 0x9D, 0x9E, 0xA5, 0xA7, 0xAA}) c[i] = upper;
  for (int i : {33, 34, 36, 37, 58, 59, 60, 61, 62, 91, 93, 95, 124}) c[i] = punct;
  for (int i = 39; i <= 47; ++i) c[i] = punct;
  c[0] = end;
  c[26] = end;
  for (int i = 10; i <= 13; ++i) c[i] = line_end;
  c[9] = blank;
  c[32] = blank;
  return c;
}

constexpr std::array<Class, 256> char_class = make_classes();

// Blanks and line ends.
constexpr std::array<bool, 256> kSpace = [] {
  std::array<bool, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = char_class[i] == blank || char_class[i] == line_end;
  return t;
}();

// The characters that continue an identifier: digits, letters and "_".
constexpr std::array<bool, 256> kIdentifier = [] {
  std::array<bool, 256> t{};
  for (int i = 0; i < 256; ++i) {
    t[i] = char_class[i] == digit || char_class[i] == lower || char_class[i] == upper || i == '_';
  }
  return t;
}();

// The token of a character that is a token by itself ("/" and "_" aside); nill for the others.
constexpr std::array<Kind, 256> kSingle = [] {
  std::array<Kind, 256> t{};
  for (auto& k : t) k = Kind::nill;
  t['('] = Kind::lpar;
  t[')'] = Kind::rpar;
  t['*'] = Kind::asterisk;
  t['+'] = Kind::plus;
  t[','] = Kind::comma;
  t['-'] = Kind::minus;
  t['.'] = Kind::period;
  t[';'] = Kind::or_;
  t['='] = Kind::equal;
  return t;
}();

// What a character begins: every token and every skipped stretch is told by its first
// character.
enum class Start : std::uint8_t { single, identifier, end, space, string, line_comment, slash };
constexpr std::array<Start, 256> kStart = [] {
  std::array<Start, 256> t{};
  for (int i = 0; i < 256; ++i) {
    switch (char_class[i]) {
      case lower:
      case upper:
        t[i] = Start::identifier;
        break;
      case end:
        t[i] = Start::end;
        break;
      case line_end:
      case blank:
        t[i] = Start::space;
        break;
      default:
        t[i] = Start::single;
        break;
    }
  }
  t['"'] = Start::string;
  t['%'] = Start::line_comment;
  t['/'] = Start::slash;
  t['_'] = Start::identifier;
  return t;
}();

struct KeywordEntry {
  std::string_view text;
  Kind kind;
};

// The keyword table: one entry per kind, in kind order.
constexpr std::array<KeywordEntry, 21> keyword_table{{
    {";", Kind::or_},
    {",", Kind::comma},
    {"global", Kind::global_},
    {"domains", Kind::domains_},
    {"predicates", Kind::predicates_},
    {"database", Kind::database_},
    {"-", Kind::minus},
    {"", Kind::id},
    {"=", Kind::equal},
    {"reference", Kind::reference_},
    {"*", Kind::asterisk},
    {"+", Kind::plus},
    {"(", Kind::lpar},
    {")", Kind::rpar},
    {"determ", Kind::determ_},
    {"nondeterm", Kind::nondeterm_},
    {"language", Kind::language_},
    {"as", Kind::as_},
    {"", Kind::str},
    {".", Kind::period},
    {"", Kind::nill},
}};

class Scanner {
 public:
  Scanner(std::string_view text, Symbols& symbols, Tokens& out)
      : text_(reinterpret_cast<const unsigned char*>(text.data())),
        size_(text.size()),
        symbols_(symbols),
        first_(out.room()),
        next_(first_) {}

  // The whole text; false on a lexical error. The text is followed by NULs, which end it.
  bool run() {
    std::size_t i = 0;
    for (;;) {
      const unsigned char c = text_[i];
      // The 16-bit signed position of the token's first character, counted from 1.
      const auto pos = static_cast<std::int16_t>(static_cast<std::uint16_t>(i + 1));
      switch (kStart[c]) {
        case Start::identifier:
          if (!identifier(i, pos)) return false;
          continue;
        case Start::end:
          return true;
        case Start::space:
          do {
            ++i;
          } while (kSpace[text_[i]]);
          continue;
        case Start::string:
          if (!string(i, pos)) return false;
          continue;
        case Start::line_comment: {
          // A line comment, up to and including the next LF.
          const void* lf = std::memchr(text_ + i, '\n', size_ - i);
          i = lf == nullptr
                  ? size_
                  : static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - text_) + 1;
          continue;
        }
        case Start::slash:
          if (at(i + 1) == '*') {
            if (!block_comment(i)) return false;
            continue;
          }
          // The character after the "/" begins the next token.
          emit(Kind::nill, pos);
          ++i;
          continue;
        case Start::single:
          emit(kSingle[c], pos);
          ++i;
          continue;
      }
    }
  }

  // The character at `i`; the text ends with NULs.
  unsigned char at(std::size_t i) const { return i < size_ ? text_[i] : 0; }

  // The list has room for a token per character. The tokens are written through a pointer of
  // the scanner's own, which the compiler can keep in a register.
  void emit(Kind kind, std::int16_t pos, std::uint32_t ref = 0, std::size_t length = 0) {
    *next_++ = Token{ref, pos, kind, static_cast<std::uint8_t>(length)};
  }
  std::size_t count() const { return static_cast<std::size_t>(next_ - first_); }

  // An identifier or keyword from `i`. Its end is found first; then its letters A-Z are folded
  // and its hash taken eight bytes at a time.
  [[gnu::always_inline]] bool identifier(std::size_t& i, std::int16_t pos) {
    const unsigned char* start = text_ + i;
    std::size_t n = 1;
    while (kIdentifier[start[n]]) ++n;
    i += n;
    if (n > kMaxIdentifier) return false;
    // The folded copy is padded with NULs to whole words.
    alignas(8) char word[kMaxIdentifier + 8];
    std::size_t k = 0;
    for (; k + 8 < n; k += 8) {
      std::uint64_t w;
      std::memcpy(&w, start + k, 8);
      w = fold_word(w);
      std::memcpy(word + k, &w, 8);
    }
    const std::uint64_t last =
        fold_word(Symbols::word_prefix(reinterpret_cast<const char*>(start) + k, n - k));
    std::memcpy(word + k, &last, 8);
    const std::string_view folded(word, n);
    if (const Kind k = keyword(folded); k != Kind::id) {
      emit(k, pos);
    } else {
      emit(Kind::id, pos, symbols_.intern_padded(word, n, Symbols::hash_padded(word, n)).id());
    }
    return true;
  }

  // The bytes of `w` with A-Z turned into a-z, every other byte unchanged.
  static std::uint64_t fold_word(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    const std::uint64_t low7 = w & ~kHigh;
    // The high bit of each byte says whether its low seven bits are at least "A", and above "Z";
    // no sum carries into the next byte.
    const std::uint64_t from_a = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t past_z = low7 + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t upper = (from_a ^ past_z) & ~w & kHigh;
    return w ^ (upper >> 2);
  }

  // The keyword spelt `word`, or `id`.
  static Kind keyword(std::string_view word) {
    auto is = [&](std::string_view k) { return word == k; };
    switch (word.size()) {
      case 2:
        return is("as") ? Kind::as_ : Kind::id;
      case 6:
        return is("global") ? Kind::global_ : is("determ") ? Kind::determ_ : Kind::id;
      case 7:
        return is("domains") ? Kind::domains_ : Kind::id;
      case 8:
        return is("database") ? Kind::database_ : is("language") ? Kind::language_ : Kind::id;
      case 9:
        return is("reference") ? Kind::reference_ : is("nondeterm") ? Kind::nondeterm_ : Kind::id;
      case 10:
        return is("predicates") ? Kind::predicates_ : Kind::id;
      default:
        return Kind::id;
    }
  }

  // A string from the quote at `i`: closed on its line, at most 64 characters.
  bool string(std::size_t& i, std::int16_t pos) {
    const std::size_t start = ++i;
    while (i < size_ && text_[i] != '"' && text_[i] != '\n') {
      if (i - start == kMaxString) return false;
      ++i;
    }
    if (at(i) != '"') return false;
    emit(Kind::str, pos, static_cast<std::uint32_t>(start), i - start);
    ++i;
    return true;
  }

  // Skips a block comment from its "/*" at `i`. Comments nest.
  bool block_comment(std::size_t& i) {
    i += 2;
    unsigned long depth = 1;
    for (;;) {
      // Only "*" and "/" matter inside a comment.
      while (i < size_ && text_[i] != '*' && text_[i] != '/') ++i;
      if (i >= size_) return false;
      const unsigned char next = at(i + 1);
      if (text_[i] == '*' && next == '/') {
        i += 2;
        if (--depth == 0) return true;
      } else if (text_[i] == '/' && next == '*') {
        i += 2;
        ++depth;
      } else {
        ++i;
      }
    }
  }

  const unsigned char* text_;
  std::size_t size_;
  Symbols& symbols_;
  Token* const first_;
  Token* next_;
};

}  // namespace

std::string_view token_text(Kind kind) {
  for (const auto& k : keyword_table) {
    if (k.kind == kind) return k.text;
  }
  return {};
}

bool scan(std::string_view text, Symbols& symbols, Tokens& tokens) {
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
  }
  tokens.clear();
  text = tokens.bind(text, &symbols);
  // At most one token per character. Only the part used is ever touched.
  tokens.reserve(text.size() + 1);
  Scanner scanner(text, symbols, tokens);
  const bool scanned = scanner.run();
  tokens.appended(scanner.count());
  return scanned;
}

}  // namespace declgen
