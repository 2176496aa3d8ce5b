#include "front/scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/ascii.h"

namespace declgen {
namespace {

// The character classes, numbered as the scanner's rules number them. Digits, punctuation and
// other characters all lead to the decision by the character itself; digits matter only inside
// identifiers.
enum Class : std::uint8_t { digit, lower, upper, punct, end, other, line_end, blank };

// Blanks and line ends, the last two classes, are skipped alike.
constexpr bool is_space(Class c) {
  return c >= line_end;
}

constexpr std::array<Class, 256> make_char_class() {
  std::array<Class, 256> c{};
  for (auto& x : c) x = other;
  for (int i = '0'; i <= '9'; ++i) c[i] = digit;
  for (int i = 'a'; i <= 'z'; ++i) c[i] = lower;
  for (int i = 0x81; i <= 0x8D; ++i) c[i] = lower;
  for (int i : {0x91, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x9B, 0xA6, 0xA9}) c[i] = lower;
  for (int i = 0x9F; i <= 0xA4; ++i) c[i] = lower;
  for (int i = 'A'; i <= 'Z'; ++i) c[i] = upper;
  for (int i : {0x8E, 0x8F, 0x90, 0x92, 0x99, 0x9A, 0x9D, 0x9E, 0xA5, 0xA7, 0xAA}) c[i] = upper;
  for (int i : {33, 34, 36, 37, 58, 59, 60, 61, 62, 91, 93, 95, 124}) c[i] = punct;
  for (int i = 39; i <= 47; ++i) c[i] = punct;
  c[0] = end;
  for (int i = 10; i <= 13; ++i) c[i] = line_end;
  c[9] = blank;
  c[32] = blank;
  return c;
}

constexpr std::array<Class, 256> char_class = make_char_class();

// The characters that continue an identifier (digits, letters and "_"), each as the identifier
// keeps it, with A-Z folded to a-z; 0 for every other character, the end mark included. One
// lookup both tells whether a character belongs to the identifier and folds it.
constexpr std::array<char, 256> identifier_char = [] {
  std::array<char, 256> t{};
  for (std::size_t c = 0; c < 256; ++c) {
    const bool continues =
        char_class[c] == digit || char_class[c] == lower || char_class[c] == upper || c == '_';
    t[c] = continues ? to_lower(static_cast<char>(c)) : '\0';
  }
  return t;
}();

// The token a character is by itself: the nine punctuation marks of the grammar, nill for every
// other character.
constexpr std::array<Kind, 256> single_kind = [] {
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

// The scanner state: the text, from begin_ to end_, read through a pointer to the current
// character; the byte at end_ is a NUL, the end mark, which no identifier character, blank or
// line end is, so the loops over those stop there without checking for the end. Each construct
// is scanned by a function that takes the pointer to its first character and returns the one
// after it, or nullptr after setting error_.
class Scanner {
 public:
  Scanner(std::string_view text, Symbols& symbols, Tokens& tokens)
      : begin_(reinterpret_cast<const unsigned char*>(text.data())),
        end_(begin_ + text.size()),
        symbols_(symbols),
        tokens_(tokens) {}

  // One token after the other, blanks and comments skipped, up to the end of the text.
  ScanResult run() {
    const unsigned char* p = begin_;
    for (;;) {
      const unsigned char* const start = p;
      const Class c = char_class[*p];  // the end mark is of class end
      if (c == lower || c == upper) {
        p = identifier(p);
      } else if (is_space(c)) {
        p = blanks(p);
      } else if (c == end) {
        return {};
      } else {  // digit, punct, other
        p = by_character(p);
      }
      if (p == nullptr) return {error_, offset(start)};
    }
  }

 private:
  // The character at `p`, at most end_ (the end mark).
  unsigned char at(const unsigned char* p) const { return *p; }

  std::uint32_t offset(const unsigned char* p) const {
    return static_cast<std::uint32_t>(p - begin_);
  }

  const unsigned char* fail(LexError e) {
    error_ = e;
    return nullptr;
  }

  void emit(const unsigned char* start, Kind kind, std::uint32_t ref = 0, std::size_t length = 0) {
    tokens_.push(Token{ref, static_cast<std::uint16_t>(offset(start)), kind,
                       static_cast<std::uint8_t>(length)});
  }

  // A digit, punctuation or other character: decided by the character itself.
  const unsigned char* by_character(const unsigned char* p) {
    switch (*p) {
      case '"':
        return string(p);
      case '%':
        return line_comment(p);
      case '/':
        if (at(p + 1) == '*') return block_comment(p);
        // The character after the "/" begins the next token.
        emit(p, Kind::nill);
        return p + 1;
      case '_':
        return identifier(p);
      default:
        emit(p, single_kind[*p]);
        return p + 1;
    }
  }

  // Blanks and line ends, any mix of them.
  const unsigned char* blanks(const unsigned char* p) const {
    do {
      ++p;
    } while (is_space(char_class[*p]));
    return p;
  }

  // An identifier or keyword, from a letter or "_": letters, digits and "_", A-Z folded to a-z,
  // at most kMaxIdentifier of them. The folded text is hashed as it is collected.
  const unsigned char* identifier(const unsigned char* p) {
    const unsigned char* const start = p;
    char folded[kMaxIdentifier];
    std::size_t n = 0;
    std::uint32_t hash = kHashStart;
    char c = identifier_char[*p];
    do {
      if (n == kMaxIdentifier) return fail(LexError::identifier_too_long);
      folded[n++] = c;
      hash = hash_step(hash, c);
      c = identifier_char[*++p];
    } while (c != '\0');
    const Name name = symbols_.intern(std::string_view(folded, n), hash);
    if (name.keyword() != 0) {
      emit(start, static_cast<Kind>(name.keyword()));
    } else {
      emit(start, Kind::id, name.id());
    }
    return p;
  }

  // A string, from its opening quote: at most kMaxString characters up to the closing quote,
  // which must come before the next LF or the end of the text.
  const unsigned char* string(const unsigned char* quote) {
    const unsigned char* const first = quote + 1;
    const unsigned char* p = first;
    while (p < end_ && *p != '"' && *p != '\n') {
      if (static_cast<std::size_t>(p - first) == kMaxString) {
        return fail(LexError::string_too_long);
      }
      ++p;
    }
    if (at(p) != '"') return fail(LexError::string_not_closed);
    emit(quote, Kind::str, offset(first), static_cast<std::size_t>(p - first));
    return p + 1;
  }

  // A line comment, from its "%" up to and including the next LF, or to the end of the text.
  const unsigned char* line_comment(const unsigned char* p) const {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end_ - p));
    return lf == nullptr ? end_ : static_cast<const unsigned char*>(lf) + 1;
  }

  // A block comment, from its "/*"; comments nest.
  const unsigned char* block_comment(const unsigned char* p) {
    p += 2;
    std::size_t depth = 1;
    while (p < end_) {
      const unsigned char next = at(p + 1);
      if (*p == '*' && next == '/') {
        p += 2;
        if (--depth == 0) return p;
      } else if (*p == '/' && next == '*') {
        p += 2;
        ++depth;
      } else {
        ++p;
      }
    }
    return fail(LexError::comment_not_closed);
  }

  const unsigned char* const begin_;
  const unsigned char* const end_;
  Symbols& symbols_;
  Tokens& tokens_;
  LexError error_ = LexError::none;
};

}  // namespace

std::string_view token_text(Kind kind) {
  for (const auto& k : keyword_table) {
    if (k.kind == kind) return k.text;
  }
  return {};
}

void enter_keywords(Symbols& symbols) {
  for (const auto& k : keyword_table) {
    // The entries that are words; the others are punctuation marks or empty.
    if (!k.text.empty() && char_class[static_cast<unsigned char>(k.text[0])] == lower) {
      symbols.add_keyword(k.text, k.hash, static_cast<std::uint32_t>(k.kind));
    }
  }
}

std::string_view token_source(std::string_view text, const Token& t) {
  const std::size_t from = t.offset;
  if (from >= text.size()) return {};
  std::size_t n = 1;
  if (t.kind == Kind::str) {
    n = t.length + 2;
  } else if (t.kind != Kind::nill) {
    n = std::max<std::size_t>(identifier_length(text, from), 1);
  }
  return text.substr(from, n);
}

std::size_t identifier_length(std::string_view text, std::size_t from) {
  std::size_t n = 0;
  while (from + n < text.size() && identifier_char[static_cast<unsigned char>(text[from + n])]) {
    ++n;
  }
  return n;
}

ScanResult scan(const std::string& source, Symbols& symbols, Tokens& tokens) {
  // The text is read to its end, the NUL the string keeps after it (the caller has cut the file's
  // bytes at their first Ctrl-Z or NUL, see source_text).
  const std::string_view text = source;
  // Room for as many tokens and names as most texts have, so that neither is copied as it
  // grows (the keywords included); both grow for the others.
  tokens.reserve(text.size() / 2 + 64);
  symbols.reserve(text.size() / 16 + 16);
  enter_keywords(symbols);
  tokens.start(text, symbols);
  return Scanner(text, symbols, tokens).run();
}

}  // namespace declgen
