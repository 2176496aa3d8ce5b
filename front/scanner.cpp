#include "front/scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/words.h"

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
// The kinds after `space` are the ones a block of plain characters never begins with.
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
        out_(out),
        next_(out.room()),
        end_(out.room_end()) {}

  // The whole text; false on a lexical error. The text is followed by NULs, which end it.
  // Plain stretches are scanned in blocks; the rest one construct at a time.
  bool run(bool blocks) {
    std::size_t i = 0;
    for (;;) {
      if (blocks) i = plain(i);
      room_for(1);
      switch (step(i)) {
        case Step::more:
          continue;
        case Step::end:
          return true;
        case Step::error:
          return false;
      }
    }
  }

  enum class Step : std::uint8_t { more, end, error };

  // One token, stretch of blanks, string or comment from `i`, moving `i` past it.
  [[gnu::always_inline]] Step step(std::size_t& i) {
    const unsigned char c = text_[i];
    // The 16-bit signed position of the token's first character, counted from 1.
    const std::int16_t pos = position(i);
    switch (kStart[c]) {
      case Start::identifier:
        return identifier(i, pos) ? Step::more : Step::error;
      case Start::end:
        return Step::end;
      case Start::space:
        do {
          ++i;
        } while (kSpace[text_[i]]);
        return Step::more;
      case Start::string:
        return string(i, pos) ? Step::more : Step::error;
      case Start::line_comment: {
        // A line comment, up to and including the next LF.
        const void* lf = std::memchr(text_ + i, '\n', size_ - i);
        i = lf == nullptr
                ? size_
                : static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - text_) + 1;
        return Step::more;
      }
      case Start::slash:
        if (at(i + 1) == '*') return block_comment(i) ? Step::more : Step::error;
        // The character after the "/" begins the next token.
        emit(Kind::nill, pos);
        ++i;
        return Step::more;
      case Start::single:
        emit(kSingle[c], pos);
        ++i;
        return Step::more;
    }
    return Step::error;
  }

  static std::int16_t position(std::size_t i) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(i + 1));
  }

  // The tokens of the plain stretch from `i`, 64 characters at a time: identifiers of ASCII
  // letters, digits and "_" that begin with a letter or "_", single-character tokens and blanks.
  // Returns where the stretch ends: at the end of the text, a string, a comment, a "/", a byte
  // above 127, a digit that begins a token, or an identifier that may go on past the block.
  std::size_t plain(std::size_t i) {
#if defined(__SSE2__)
    // A comment or string right here (as on every line of a commented file) needs no block.
    if (kStart[text_[i]] > Start::space) return i;
    for (;;) {
      room_for(64);
      const Block b = classify(text_ + i);
      const std::uint64_t run_start = b.ident & ~(b.ident << 1);
      const std::uint64_t stop = b.special | (run_start & b.digit);
      const int limit = std::countr_zero(stop);  // 64 when there is none
      const std::uint64_t before =
          limit == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << limit) - 1;
      for (std::uint64_t starts = (run_start | ~(b.ident | b.space | b.special)) & before;
           starts != 0; starts &= starts - 1) {
        const int at = std::countr_zero(starts);
        if ((run_start >> at & 1) == 0) {
          emit(kSingle[text_[i + static_cast<std::size_t>(at)]], position(i + at));
          continue;
        }
        const int end = at + std::countr_zero(~(b.ident >> at));
        if (end >= limit) return i + static_cast<std::size_t>(at);
        std::size_t from = i + static_cast<std::size_t>(at);
        word(from, static_cast<std::size_t>(end - at), position(from));
      }
      if (limit < 64) return i + static_cast<std::size_t>(limit);
      i += 64;
    }
#else
    return i;
#endif
  }

#if defined(__SSE2__)
  // Which of the 64 characters from `p` are identifier characters (ASCII letters, digits, "_"),
  // digits, blanks, and characters the per-construct step must see (NUL, Ctrl-Z, '"', "%",
  // "/" and bytes above 127). Every other character is a token by itself.
  struct Block {
    std::uint64_t ident = 0;
    std::uint64_t digit = 0;
    std::uint64_t space = 0;
    std::uint64_t special = 0;
  };
  static Block classify(const unsigned char* p) {
    Block b;
    for (int k = 0; k < 4; ++k) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      // Bytes compare as signed: those above 127 are below every ASCII range.
      auto in = [](__m128i x, char lo, char hi) {
        return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(lo - 1))),
                             _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(hi + 1))));
      };
      auto is = [&c](char v) { return _mm_cmpeq_epi8(c, _mm_set1_epi8(v)); };
      const __m128i digit = in(c, '0', '9');
      const __m128i letter = in(_mm_or_si128(c, _mm_set1_epi8(0x20)), 'a', 'z');
      const __m128i ident = _mm_or_si128(_mm_or_si128(digit, letter), is('_'));
      const __m128i space = _mm_or_si128(_mm_or_si128(is(' '), is('\t')), in(c, 10, 13));
      const __m128i special =
          _mm_or_si128(_mm_or_si128(_mm_or_si128(is(0), is(26)), _mm_or_si128(is('"'), is('%'))),
                       _mm_or_si128(is('/'), _mm_cmplt_epi8(c, _mm_setzero_si128())));
      auto bits = [k](__m128i m) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(m)))
               << (16 * k);
      };
      b.ident |= bits(ident);
      b.digit |= bits(digit);
      b.space |= bits(space);
      b.special |= bits(special);
    }
    return b;
  }
#endif

  // The character at `i`; the text ends with NULs.
  unsigned char at(std::size_t i) const {
    return i < size_ ? text_[i] : 0;
  }

  // The tokens are written through pointers of the scanner's own, which the compiler can keep in
  // registers; room is made before each step and each block.
  void emit(Kind kind, std::int16_t pos, std::uint32_t ref = 0, std::size_t length = 0) {
    *next_++ = Token{ref, pos, kind, static_cast<std::uint8_t>(length)};
  }
  void room_for(std::size_t n) {
    if (static_cast<std::size_t>(end_ - next_) < n) grow(n);
  }
  [[gnu::noinline]] void grow(std::size_t n) {
    finish();
    out_.reserve(std::max(2 * out_.capacity(), out_.size() + n));
    next_ = out_.room();
    end_ = out_.room_end();
  }
  // Hands the tokens written to the list.
  void finish() {
    out_.appended(static_cast<std::size_t>(next_ - out_.room()));
    next_ = out_.room();
  }

  // An identifier or keyword from `i`. Its end is found first; then its letters A-Z are folded
  // and its hash taken eight bytes at a time.
  [[gnu::always_inline]] bool identifier(std::size_t& i, std::int16_t pos) {
    const unsigned char* start = text_ + i;
    std::size_t n = 1;
    while (kIdentifier[start[n]]) ++n;
    if (n > kMaxIdentifier) return false;
    word(i, n, pos);
    return true;
  }

  // The identifier or keyword of `n` (at most kMaxIdentifier) characters from `i`, moving `i`
  // past it.
  [[gnu::always_inline]] void word(std::size_t& i, std::size_t n, std::int16_t pos) {
    const unsigned char* start = text_ + i;
    i += n;
    // The folded copy is padded with NULs to whole words.
    alignas(8) char word[kMaxIdentifier + 8];
    if (n <= 8) {
      // Most names: one word, for which the compiler drops the loops below.
      const std::uint64_t w = fold_word(word_prefix(reinterpret_cast<const char*>(start), n));
      std::memcpy(word, &w, 8);
      enter(word, n, pos);
      return;
    }
    std::size_t k = 0;
    for (; k + 8 < n; k += 8) {
      std::uint64_t w;
      std::memcpy(&w, start + k, 8);
      w = fold_word(w);
      std::memcpy(word + k, &w, 8);
    }
    const std::uint64_t last =
        fold_word(word_prefix(reinterpret_cast<const char*>(start) + k, n - k));
    std::memcpy(word + k, &last, 8);
    enter(word, n, pos);
  }

  // The keyword or identifier token of the folded, padded `word` of `n` characters.
  [[gnu::always_inline]] void enter(const char* word, std::size_t n, std::int16_t pos) {
    if (const Kind kw = keyword(word, n); kw != Kind::id) {
      emit(kw, pos);
    } else {
      emit(Kind::id, pos, symbols_.intern_padded(word, n, Symbols::hash_padded(word, n)).id());
    }
  }

  // The bytes of `w` with A-Z turned into a-z, every other byte unchanged.
  static std::uint64_t fold_word(std::uint64_t w) {
    return flip_case(w, 'A', 'Z');
  }

  // The keyword spelt by the `n` bytes of the padded `word`, or `id`. A keyword is told by its
  // words: the NULs after the text make a shorter or longer one differ.
  [[gnu::always_inline]] static Kind keyword(const char* word, std::size_t n) {
    std::uint64_t w0;
    std::memcpy(&w0, word, 8);
    auto is = [&](std::string_view k) {
      if (w0 != word_of(k)) return false;
      if (k.size() <= 8) return true;
      std::uint64_t w1;
      std::memcpy(&w1, word + 8, 8);
      return w1 == word_of(k.substr(8));
    };
    switch (n) {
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
  Tokens& out_;
  Token* next_;
  Token* end_;
};

}  // namespace

std::string_view token_text(Kind kind) {
  for (const auto& k : keyword_table) {
    if (k.kind == kind) return k.text;
  }
  return {};
}

namespace {

bool scan_text(std::string_view text, Symbols& symbols, Tokens& tokens, bool blocks, bool padded) {
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    // A text cut short at its NUL ends in one.
  }
  tokens.clear();
  text = tokens.bind(text, &symbols, padded);
  // Room for as many tokens and names as most texts have; both grow for the others.
  tokens.reserve(text.size() / 2 + 64);
  symbols.expect(text.size() / 8);
  Scanner scanner(text, symbols, tokens);
  const bool scanned = scanner.run(blocks);
  scanner.finish();
  return scanned;
}

// Only a NUL or a Ctrl-Z after the text ends the scan there.
bool ends(std::string_view text) {
  return text.data()[text.size()] == '\0' || text.data()[text.size()] == '\x1a';
}

}  // namespace

bool scan(std::string_view text, Symbols& symbols, Tokens& tokens, bool padded) {
  return scan_text(text, symbols, tokens, true, padded && ends(text));
}

bool scan_bytewise(std::string_view text, Symbols& symbols, Tokens& tokens, bool padded) {
  return scan_text(text, symbols, tokens, false, padded && ends(text));
}

}  // namespace declgen
