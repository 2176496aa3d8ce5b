#include "front/scanner.h"

#include <array>
#include <cstring>

#include "base/ascii.h"

namespace declgen {
namespace {

// The character classes, numbered as the scanner's rules number them. Digits, punctuation and
// other characters all lead to the decision by the character itself; digits matter only inside
// identifiers.
enum Class : std::uint8_t { digit, lower, upper, punct, end, other, line_end, blank };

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
  c[26] = end;
  for (int i = 10; i <= 13; ++i) c[i] = line_end;
  c[9] = blank;
  c[32] = blank;
  return c;
}

constexpr std::array<Class, 256> char_class = make_char_class();

// Digits, letters and "_" continue an identifier.
constexpr bool continues_identifier(unsigned char c) {
  return char_class[c] == digit || char_class[c] == lower || char_class[c] == upper || c == '_';
}

// The token a character is by itself: the nine punctuation marks of the grammar, nill for every
// other character.
constexpr Kind single(unsigned char c) {
  switch (c) {
    case '(':
      return Kind::lpar;
    case ')':
      return Kind::rpar;
    case '*':
      return Kind::asterisk;
    case '+':
      return Kind::plus;
    case ',':
      return Kind::comma;
    case '-':
      return Kind::minus;
    case '.':
      return Kind::period;
    case ';':
      return Kind::or_;
    case '=':
      return Kind::equal;
    default:
      return Kind::nill;
  }
}

// The scanner state: the text and the read position `i_`; the current character is at(i_).
class Scanner {
 public:
  Scanner(std::string_view text, Symbols& symbols, Tokens& tokens)
      : text_(reinterpret_cast<const unsigned char*>(text.data())),
        size_(text.size()),
        symbols_(symbols),
        tokens_(tokens) {}

  // One token after the other, blanks and comments skipped, up to the end of the text.
  ScanResult run() {
    for (;;) {
      start_ = i_;
      LexError e = LexError::none;
      switch (char_class[at(i_)]) {
        case lower:
        case upper:
          e = identifier();
          break;
        case end:
          return {};
        case line_end:
        case blank:
          blanks();
          break;
        case digit:
        case punct:
        case other:
          e = by_character();
          break;
      }
      if (e != LexError::none) return {e, static_cast<std::uint32_t>(start_)};
    }
  }

 private:
  // The character at `i`: the text ends in NULs.
  unsigned char at(std::size_t i) const { return i < size_ ? text_[i] : 0; }

  void emit(Kind kind, std::uint32_t ref = 0, std::size_t length = 0) {
    tokens_.push(
        Token{ref, static_cast<std::uint16_t>(start_), kind, static_cast<std::uint8_t>(length)});
  }

  // A digit, punctuation or other character: decided by the character itself.
  LexError by_character() {
    const unsigned char c = at(i_);
    switch (c) {
      case '"':
        return string();
      case '%':
        line_comment();
        return LexError::none;
      case '/':
        if (at(i_ + 1) == '*') return block_comment();
        // The character after the "/" begins the next token.
        emit(Kind::nill);
        ++i_;
        return LexError::none;
      case '_':
        return identifier();
      default:
        emit(single(c));
        ++i_;
        return LexError::none;
    }
  }

  // Blanks and line ends, any mix of them.
  void blanks() {
    do {
      ++i_;
    } while (char_class[at(i_)] == blank || char_class[at(i_)] == line_end);
  }

  // An identifier or keyword, from a letter or "_": letters, digits and "_", A-Z folded to a-z,
  // at most kMaxIdentifier of them.
  LexError identifier() {
    char folded[kMaxIdentifier];
    std::size_t n = 0;
    do {
      if (n == kMaxIdentifier) return LexError::identifier_too_long;
      folded[n++] = to_lower(static_cast<char>(text_[i_++]));
    } while (continues_identifier(at(i_)));
    const Name name = symbols_.intern(std::string_view(folded, n));
    if (name.keyword() != 0) {
      emit(static_cast<Kind>(name.keyword()));
    } else {
      emit(Kind::id, name.id());
    }
    return LexError::none;
  }

  // A string, from its opening quote: at most kMaxString characters up to the closing quote,
  // which must come before the next LF or the end of the text.
  LexError string() {
    const std::size_t first = ++i_;
    while (i_ < size_ && text_[i_] != '"' && text_[i_] != '\n') {
      if (i_ - first == kMaxString) return LexError::string_too_long;
      ++i_;
    }
    if (at(i_) != '"') return LexError::string_not_closed;
    emit(Kind::str, static_cast<std::uint32_t>(first), i_ - first);
    ++i_;
    return LexError::none;
  }

  // A line comment, from its "%" up to and including the next LF, or to the end of the text.
  void line_comment() {
    const void* lf = std::memchr(text_ + i_, '\n', size_ - i_);
    i_ = lf == nullptr
             ? size_
             : static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - text_) + 1;
  }

  // A block comment, from its "/*"; comments nest.
  LexError block_comment() {
    i_ += 2;
    std::size_t depth = 1;
    for (;;) {
      if (i_ >= size_) return LexError::comment_not_closed;
      const unsigned char c = text_[i_];
      const unsigned char next = at(i_ + 1);
      if (c == '*' && next == '/') {
        i_ += 2;
        if (--depth == 0) return LexError::none;
      } else if (c == '/' && next == '*') {
        i_ += 2;
        ++depth;
      } else {
        ++i_;
      }
    }
  }

  const unsigned char* text_;
  std::size_t size_;
  Symbols& symbols_;
  Tokens& tokens_;
  std::size_t i_ = 0;      // the read position
  std::size_t start_ = 0;  // where the token or construct being scanned begins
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
    if (char_class[static_cast<unsigned char>(k.text.empty() ? 0 : k.text[0])] == lower) {
      symbols.add_keyword(k.text, static_cast<std::uint32_t>(k.kind));
    }
  }
}

ScanResult scan(std::string_view text, Symbols& symbols, Tokens& tokens) {
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
  }
  enter_keywords(symbols);
  tokens.start(text, symbols);
  // Room for as many tokens as most texts have; the list grows for the others.
  tokens.reserve(text.size() / 2 + 64);
  return Scanner(text, symbols, tokens).run();
}

}  // namespace declgen
