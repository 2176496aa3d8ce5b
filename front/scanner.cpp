#include "front/scanner.h"

#include <array>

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

constexpr std::array<Class, 256> kClass = make_classes();

// Blanks and line ends.
constexpr std::array<bool, 256> kSpace = [] {
  std::array<bool, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = kClass[i] == blank || kClass[i] == line_end;
  return t;
}();

// The characters that continue an identifier: digits, letters and "_".
constexpr std::array<bool, 256> kIdentifier = [] {
  std::array<bool, 256> t{};
  for (int i = 0; i < 256; ++i) {
    t[i] = kClass[i] == digit || kClass[i] == lower || kClass[i] == upper || i == '_';
  }
  return t;
}();

struct KeywordEntry {
  std::string_view text;
  Kind kind;
};

// The keyword table: one entry per kind, in kind order.
constexpr std::array<KeywordEntry, 21> kKeywords{{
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
  Scanner(std::string_view text, std::string_view folded, Symbols& symbols, Tokens& out)
      : text_(text), folded_(folded), symbols_(symbols), out_(out) {
    read();
  }

  bool run() {
    for (;;) {
      switch (next_token()) {
        case Step::token:
          break;
        case Step::done:
          return true;
        case Step::error:
          return false;
      }
    }
  }

 private:
  enum class Step { token, done, error };

  // Makes the character at the read position current; NUL keeps the read position on it.
  void read() {
    cur_index_ = next_;
    cur_ = next_ < text_.size() ? static_cast<unsigned char>(text_[next_]) : 0;
    if (cur_ != 0) ++next_;
  }

  Class cls() const { return kClass[cur_]; }

  void emit(Kind kind, std::string_view payload = {}, std::uint32_t id = 0) {
    out_.push_back({kind, pos_, payload, id});
  }

  Step next_token() {
    for (;;) {
      // 16-bit signed position of the current character, counted from 1.
      pos_ = static_cast<std::int16_t>(static_cast<std::uint16_t>(cur_index_ + 1));
      switch (cls()) {
        case lower:
        case upper:
          return identifier();
        case end:
          return Step::done;
        case line_end:
        case blank: {
          // Any run of blanks and line ends.
          std::size_t i = next_;
          while (i < text_.size() && kSpace[static_cast<unsigned char>(text_[i])]) ++i;
          next_ = i;
          read();
          continue;
        }
        default:
          break;
      }
      switch (cur_) {
        case '"':
          return string();
        case '%':
          while (cur_ != '\n' && cur_ != 0) read();
          if (cur_ == '\n') read();
          continue;
        case '/':
          read();
          if (cur_ == '*') {
            if (!block_comment()) return Step::error;
            continue;
          }
          emit(Kind::nill);
          return Step::token;
        case '_':
          return identifier();
        case '(':
          return single(Kind::lpar);
        case ')':
          return single(Kind::rpar);
        case '*':
          return single(Kind::asterisk);
        case '+':
          return single(Kind::plus);
        case ',':
          return single(Kind::comma);
        case '-':
          return single(Kind::minus);
        case '.':
          return single(Kind::period);
        case ';':
          return single(Kind::or_);
        case '=':
          return single(Kind::equal);
        default:
          return single(Kind::nill);
      }
    }
  }

  Step single(Kind kind) {
    read();
    emit(kind);
    return Step::token;
  }

  Step identifier() {
    const std::size_t start = cur_index_;
    std::size_t end = start;
    while (end < text_.size() && kIdentifier[static_cast<unsigned char>(text_[end])]) ++end;
    if (end - start > kMaxIdentifier) return Step::error;
    next_ = end;
    read();
    const std::string_view word = folded_.substr(start, end - start);
    if (const Kind k = keyword(word); k != Kind::id) {
      emit(k);
    } else {
      emit(Kind::id, word, symbols_.intern(word).id);
    }
    return Step::token;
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

  Step string() {
    read();
    const std::size_t start = cur_index_;
    std::size_t length = 0;
    while (cur_ != '"' && cur_ != '\n' && cur_ != 0) {
      if (++length > kMaxString) return Step::error;
      read();
    }
    if (cur_ != '"') return Step::error;
    read();
    emit(Kind::str, text_.substr(start, length));
    return Step::token;
  }

  // Skips a block comment whose "/*" has been seen; the "*" is current. Comments nest.
  bool block_comment() {
    read();
    unsigned long depth = 1;
    for (;;) {
      if (cur_ == 0) return false;
      if (cur_ == '*') {
        read();
        if (cur_ == '/') {
          read();
          if (--depth == 0) return true;
        }
      } else if (cur_ == '/') {
        read();
        if (cur_ == '*') {
          read();
          ++depth;
        }
      } else {
        read();
      }
    }
  }

  std::string_view text_;
  std::string_view folded_;
  Symbols& symbols_;
  Tokens& out_;
  std::size_t next_ = 0;
  std::size_t cur_index_ = 0;
  unsigned char cur_ = 0;
  std::int16_t pos_ = 0;
};

}  // namespace

std::string_view token_text(Kind kind) {
  for (const auto& k : kKeywords) {
    if (k.kind == kind) return k.text;
  }
  return {};
}

bool scan(std::string_view text, std::pmr::string& folded, Symbols& symbols, Tokens& tokens) {
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  folded.assign(text);
  for (char& ch : folded) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  tokens.clear();
  // Declarations have about one token for every three characters.
  tokens.reserve(text.size() / 2 + 64);
  return Scanner(text, folded, symbols, tokens).run();
}

}  // namespace declgen
