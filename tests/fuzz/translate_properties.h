// The properties every translation must have, whatever the bytes: used by the libFuzzer target
// and by the replay of the corpus and the regression inputs under ctest.
//
// Only the public interface app/translate.h is used; the expected prototype names and the
// flow-pattern verdict come from a small reading of the source text of its own.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/translate.h"

namespace declgen::fuzz {

inline bool starts_with(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}
inline bool ends_with(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

inline std::size_t count_of(std::string_view s, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string_view::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// A small front end of its own (the scanner and grammar, only as far as the global predicates need
// it), so that the expectations do not come from the code under test: what the declarations
// promise is the prototype heads "\n\nvoid far cdecl NAME(" in order, and whether a c or pascal
// predicate with a parameter list has a flow pattern that does not fit.
struct Expected {
  bool understood = false;  // the global predicates sections were read to their ends
  std::vector<std::string> prototype_heads;
  bool bad_flow = false;
};

namespace replica {

enum class K {
  id,
  str,
  global,
  domains,
  predicates,
  database,
  lang,
  as,
  determ,
  nondeterm,
  lpar,
  rpar,
  comma,
  period,
  minus,
  other
};
struct Tok {
  K k;
  std::string text;
  std::size_t at = 0;  // the byte offset of its first character
};

inline bool letter(unsigned char c) {
  // A-Z, a-z and the national letters of the scanner: 0x81-0x9B, 0x9D-0xA7, 0xA9, 0xAA.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x81 && c <= 0x9B) ||
         (c >= 0x9D && c <= 0xA7) || c == 0xA9 || c == 0xAA;
}

// The tokens of a text that scans without error (others are not asked for).
inline std::vector<Tok> tokens(std::string_view t) {
  std::vector<Tok> out;
  std::size_t i = 0;
  auto at = [&](std::size_t j) -> unsigned char { return j < t.size() ? t[j] : 0; };
  while (i < t.size()) {
    const unsigned char c = t[i];
    if (c == ' ' || c == '\t' || (c >= 10 && c <= 13)) {
      ++i;
    } else if (c == '%') {
      while (i < t.size() && t[i] != '\n') ++i;
    } else if (c == '/' && at(i + 1) == '*') {
      i += 2;
      for (int depth = 1; depth > 0 && i < t.size();) {
        if (t[i] == '*' && at(i + 1) == '/') {
          --depth;
          i += 2;
        } else if (t[i] == '/' && at(i + 1) == '*') {
          ++depth;
          i += 2;
        } else {
          ++i;
        }
      }
    } else if (c == '"') {
      const std::size_t close = t.find('"', i + 1);
      if (close == std::string_view::npos) return out;
      out.push_back({K::str, std::string(t.substr(i + 1, close - i - 1)), i});
      i = close + 1;
    } else if (letter(c) || c == '_') {
      const std::size_t start = i;
      std::string w;
      while (i < t.size() && (letter(t[i]) || t[i] == '_' || (t[i] >= '0' && t[i] <= '9'))) {
        const char ch = t[i++];
        w += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
      }
      K k = K::id;
      if (w == "global")
        k = K::global;
      else if (w == "domains")
        k = K::domains;
      else if (w == "predicates")
        k = K::predicates;
      else if (w == "database")
        k = K::database;
      else if (w == "language")
        k = K::lang;
      else if (w == "as")
        k = K::as;
      else if (w == "determ")
        k = K::determ;
      else if (w == "nondeterm")
        k = K::nondeterm;
      else if (w == "reference")
        k = K::other;
      out.push_back({k, k == K::id ? w : std::string(), start});
    } else {
      const K k = c == '('   ? K::lpar
                  : c == ')' ? K::rpar
                  : c == ',' ? K::comma
                  : c == '.' ? K::period
                  : c == '-' ? K::minus
                             : K::other;
      out.push_back({k, std::string(), i});
      ++i;
    }
  }
  return out;
}

// Reads the global predicates sections of a token list that parses as a whole.
class Reader {
 public:
  explicit Reader(const std::vector<Tok>& t) : t_(t) {}

  bool read(Expected& e) {
    while (at_ < t_.size()) {
      if (is(K::global) && is(K::predicates, 1)) {
        at_ += 2;
        while (globpred(e)) {
        }
        // A section ends where its next element cannot begin: at a section keyword.
        if (at_ < t_.size() && !section_start()) return false;
      } else {
        ++at_;
      }
    }
    return true;
  }

 private:
  bool is(K k, std::size_t ahead = 0) const {
    return at_ + ahead < t_.size() && t_[at_ + ahead].k == k;
  }
  bool section_start() const {
    return is(K::global) || is(K::domains) || is(K::predicates) || is(K::database);
  }
  bool accept(K k) {
    if (!is(k)) return false;
    ++at_;
    return true;
  }

  // Zero or more identifiers separated by commas, a trailing comma allowed.
  std::vector<std::string> idlist() {
    std::vector<std::string> names;
    while (is(K::id)) {
      names.push_back(t_[at_++].text);
      if (!accept(K::comma)) break;
    }
    return names;
  }

  bool globpred(Expected& e) {
    const std::size_t start = at_;
    if (!accept(K::determ)) accept(K::nondeterm);
    if (!is(K::id)) {
      at_ = start;
      return false;
    }
    const std::string name = t_[at_++].text;
    const std::size_t rest = at_;
    // parmspec
    bool has_parms = false;
    std::vector<std::string> parms;
    if (accept(K::lpar)) {
      parms = idlist();
      if (accept(K::rpar)) {
        has_parms = true;
        if (!accept(K::comma)) accept(K::period);
      } else {
        at_ = rest;
        parms.clear();
      }
    }
    std::vector<std::vector<std::string>> patterns;
    if (accept(K::minus)) {
      for (;;) {
        const std::size_t p = at_;
        if (!accept(K::lpar)) break;
        std::vector<std::string> flows = idlist();
        if (!accept(K::rpar)) {
          at_ = p;
          break;
        }
        patterns.push_back(std::move(flows));
        if (!accept(K::comma) && !is(K::lpar)) break;
      }
    } else {
      at_ = rest;  // nullarg: no parameter list, no flow patterns
      has_parms = false;
    }
    std::string language;
    bool has_language = false;
    if (is(K::lang) && is(K::id, 1)) {
      language = t_[at_ + 1].text;
      has_language = true;
      at_ += 2;
    }
    std::string ext;
    bool has_ext = false;
    if (is(K::as) && is(K::str, 1)) {
      ext = t_[at_ + 1].text;
      has_ext = true;
      at_ += 2;
    }
    if (!has_language || (language != "c" && language != "pascal")) return true;
    const std::string head = language == "c" ? "\n\nvoid far cdecl " : "\n\nvoid far pascal ";
    auto proto = [&](std::size_t n) {
      return head + (has_ext ? ext : name + "_" + std::to_string(n)) + "(";
    };
    if (!has_parms) {
      e.prototype_heads.push_back(proto(0));
      return true;
    }
    for (std::size_t n = 0; n < patterns.size(); ++n) {
      bool fits = patterns[n].size() == parms.size();
      for (const std::string& f : patterns[n]) fits = fits && (f == "i" || f == "o");
      e.bad_flow = e.bad_flow || !fits;
      e.prototype_heads.push_back(proto(n));
    }
    return true;
  }

  const std::vector<Tok>& t_;
  std::size_t at_ = 0;
};

}  // namespace replica

// The expectations for a source text that scans and parses.
inline Expected expected_from_text(std::string_view text) {
  Expected e;
  const std::vector<replica::Tok> toks = replica::tokens(text);
  e.understood = replica::Reader(toks).read(e);
  return e;
}

inline bool same(const TranslateResult& a, const TranslateResult& b) {
  return a.outcome == b.outcome && a.screen == b.screen && a.c_text == b.c_text &&
         a.diagnostic == b.diagnostic;
}

// The fixed block that every C file begins with.
inline constexpr std::string_view kPrelude =
    "\n#define VARFNO\t\t0\n#define CONSTFNO\t1\n#define LISTFNO\t\t1\n#define NILLFNO\t\t2\n"
    "\n#define INTEGER\t\tint\n#define CHAR\t\tchar\n#define REAL\t\tdouble\n"
    "#define STRING\t\tchar*\n#define SYMBOL\t\tchar*";

inline constexpr std::string_view kSyntaxMessages[] = {
    "Identifier expected",
    "domains expected",
    "predicates expected",
    "database expected",
    "- expected",
    "= expected",
    ") expected",
    ", expected",
    ". expected",
    " expected",
    "Syntax error in declsection",
    "Syntax error in righthand",
    "Syntax error in righthand1",
    "Syntax error in d_alternative",
    "Syntax error in name",
    "Syntax error in flowpattern",
    "Syntax error in flowpat",
    "Syntax error",
};

// The diagnostic "NAME.PRO:LINE:COL: error: MESSAGE\nSOURCE LINE\nCARET LINE\n" read back: the
// byte it points at, found by counting lines and columns in `text` independently, and its message;
// a description of what is wrong with it otherwise.
struct DiagnosticPlace {
  std::size_t offset = 0;
  std::string message;
  std::string fault;
  std::string severity;    // "error", "warning" or "note"
  std::size_t length = 0;  // of its three lines
};

inline DiagnosticPlace faulty(std::string fault) {
  DiagnosticPlace p;
  p.fault = std::move(fault);
  return p;
}

inline DiagnosticPlace read_diagnostic(std::string_view text, std::string_view d) {
  DiagnosticPlace p;
  const std::size_t whole = d.size();
  constexpr std::string_view kHead = "NAME.PRO:";
  if (!starts_with(d, kHead)) return faulty("diagnostic does not begin with the path");
  d.remove_prefix(kHead.size());
  unsigned long line = 0;
  unsigned long column = 0;
  auto number = [&d](unsigned long& n) {
    const auto [ptr, ec] = std::from_chars(d.data(), d.data() + d.size(), n);
    if (ec != std::errc() || ptr == d.data() || ptr == d.data() + d.size() || *ptr != ':') {
      return false;
    }
    d.remove_prefix(static_cast<std::size_t>(ptr - d.data()) + 1);
    return true;
  };
  if (!number(line) || !number(column) || line == 0 || column == 0) {
    return faulty("diagnostic: no LINE:COL");
  }
  for (const std::string_view severity : {"error", "warning", "note"}) {
    if (starts_with(d, " " + std::string(severity) + ": ")) p.severity = severity;
  }
  if (p.severity.empty()) return faulty("diagnostic: no ' error: ', ' warning: ' or ' note: '");
  d.remove_prefix(p.severity.size() + 3);
  const std::size_t eol = d.find('\n');
  if (eol == std::string_view::npos) return faulty("diagnostic: no line end");
  p.message = std::string(d.substr(0, eol));
  d.remove_prefix(eol + 1);
  // The line's start: after the (LINE - 1)th LF.
  std::size_t start = 0;
  for (unsigned long k = 1; k < line; ++k) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) return faulty("diagnostic: line past the end");
    start = lf + 1;
  }
  std::size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  p.offset = start + column - 1;
  if (p.offset > end) return faulty("diagnostic: column past the end of its line");
  std::string_view source_line = text.substr(start, end - start);
  if (ends_with(source_line, "\r")) source_line.remove_suffix(1);  // also at the end of the text
  // A line longer than the window is shown as a part of it, whole bytes of the line between
  // "..." where it is cut, at most 120 columns in all; where that part begins follows from the
  // caret's column.
  const std::size_t shown_end = d.find('\n');
  if (shown_end == std::string_view::npos) return faulty("diagnostic: no source line");
  std::string_view shown = d.substr(0, shown_end);
  std::size_t from = 0;
  bool cut_before = false;
  if (source_line.size() > 120) {
    cut_before = starts_with(shown, "...");
    const bool cut_after = ends_with(shown, "...");
    if (shown.size() > 120 || (!cut_before && !cut_after)) {
      return faulty("diagnostic: a long line not cut to the window");
    }
    if (cut_before) shown.remove_prefix(3);
    if (cut_after) shown.remove_suffix(3);
    const std::size_t caret = d.find('^', shown_end);
    if (caret == std::string_view::npos || caret - shown_end - 1 < (cut_before ? 3u : 0u) ||
        p.offset - start + (cut_before ? 3 : 0) < caret - shown_end - 1) {
      return faulty("diagnostic: caret line");
    }
    from = p.offset - start - (caret - shown_end - 1 - (cut_before ? 3 : 0));
    if (source_line.substr(from, shown.size()) != shown || cut_before != (from > 0) ||
        cut_after != (from + shown.size() < source_line.size()) || shown.size() < 114) {
      return faulty("diagnostic: the window is not a part of the line");
    }
  }
  std::string expected_rest(d.substr(0, shown_end));
  expected_rest += '\n';
  if (cut_before) expected_rest += "   ";
  for (std::size_t i = start + from; i < p.offset; ++i) {
    expected_rest += text[i] == '\t' ? '\t' : ' ';
  }
  expected_rest += "^\n";
  if (!starts_with(d, expected_rest)) p.fault = "diagnostic: source or caret line";
  p.length = whole - (d.size() - expected_rest.size());
  return p;
}

// The token that begins at byte `offset` of `text` as the scanner keeps it: an identifier (or
// keyword) folded to lower case, or the text of a string between its quotes; nullopt for none.
inline std::optional<std::string> token_at(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return std::nullopt;
  const unsigned char c = text[offset];
  if (c == '"') {
    const std::size_t close = text.find('"', offset + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(offset + 1, close - offset - 1));
  }
  if (!replica::letter(c) && c != '_') return std::nullopt;
  std::string w;
  for (std::size_t i = offset; i < text.size(); ++i) {
    const unsigned char ch = text[i];
    if (!replica::letter(ch) && ch != '_' && !(ch >= '0' && ch <= '9')) break;
    w += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : static_cast<char>(ch);
  }
  return w;
}

// Every warning and note points at a token and quotes its text (a warning first); the warnings
// stand in source order, a note after a warning; `errors` errors (0 or 1) end the list.
inline std::string check_warnings(std::string_view text, const Diagnostics& list,
                                  std::size_t errors) {
  std::size_t count = 0;
  std::uint32_t last = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Diagnostic& d = list[i];
    if (d.severity == Severity::error) {
      if (i + 1 != list.size()) return "an error before the end of the diagnostics";
      ++count;
      continue;
    }
    if (d.severity == Severity::note && (i == 0 || list[i - 1].severity == Severity::error)) {
      return "a note without its warning";
    }
    if (d.severity == Severity::warning) {
      if (d.offset < last) return "warnings out of source order";
      last = d.offset;
    }
    const std::optional<std::string> token = token_at(text, d.offset);
    if (!token) return "a warning or note that points at no name: " + d.message;
    // A note may say something of it first ("did you mean 'shape'?"), but quotes it too.
    const std::string quote = "'" + *token + "'";
    if (d.severity == Severity::note ? d.message.find(quote) == std::string::npos
                                     : !starts_with(d.message, quote)) {
      return "a warning or note that does not quote its token (a warning first): " + d.message;
    }
  }
  if (count != errors) return "a wrong number of errors among the diagnostics";
  return "";
}

// The diagnostics of a failed scan or parse read back one by one: the error first, then only
// notes. The places are checked as read_diagnostic checks them.
inline std::string read_error_and_notes(std::string_view text, std::string_view all,
                                        std::vector<DiagnosticPlace>& out) {
  while (!all.empty()) {
    DiagnosticPlace d = read_diagnostic(text, all);
    if (!d.fault.empty()) return d.fault;
    if (d.severity != (out.empty() ? "error" : "note")) return "not an error followed by notes";
    all.remove_prefix(d.length);
    out.push_back(std::move(d));
  }
  return out.empty() ? "no diagnostic" : "";
}

// What a syntax error says: "expected ..., found F", where F is "end of file", "the byte 0xNN" of
// a byte that is no printable ASCII at its place, or a quote of the text at its place. It and
// its notes point at a token or at the end of the text.
inline std::string check_syntax_diagnostics(std::string_view text,
                                            const std::vector<DiagnosticPlace>& list) {
  std::vector<std::size_t> starts;
  for (const replica::Tok& t : replica::tokens(text)) starts.push_back(t.at);
  for (const DiagnosticPlace& d : list) {
    if (d.offset != text.size() &&
        std::find(starts.begin(), starts.end(), d.offset) == starts.end()) {
      return "syntax error: a diagnostic that points at no token: " + d.message;
    }
  }
  const std::string& m = list[0].message;
  const std::size_t at = m.rfind(", found ");
  if (!starts_with(m, "expected ") || at == std::string::npos) {
    return "syntax error: the diagnostic does not say what was expected and found: " + m;
  }
  const std::string found = m.substr(at + 8);
  const std::size_t offset = list[0].offset;
  if (found == "end of file") return "";
  if (starts_with(found, "the byte 0x") && found.size() == 13) {
    const auto c = static_cast<unsigned char>(text[offset]);
    constexpr std::string_view kHex = "0123456789ABCDEF";
    const bool same_byte = found[11] == kHex[c >> 4] && found[12] == kHex[c & 15];
    if (!same_byte || (c >= 0x21 && c <= 0x7E)) return "syntax error: the byte found: " + m;
    return "";
  }
  const bool quoted = found.size() >= 3 && ((found.front() == '\'' && found.back() == '\'') ||
                                            (found.front() == '"' && found.back() == '"'));
  if (!quoted || text.substr(offset, found.size() - 2) != found.substr(1, found.size() - 2)) {
    return "syntax error: what was found is not the text at its place: " + m;
  }
  return "";
}

// Checks every property; returns a description of the first one broken, or "".
inline std::string check_translation(std::string_view bytes) {
  const TranslateResult r = translate(bytes, "NAME.C");

  // The same input gives the same output twice.
  if (!same(r, translate(bytes, "NAME.C"))) return "a second translation differs";
  // The text ends at the first Ctrl-Z or NUL: what follows it changes nothing.
  {
    std::string longer(bytes);
    longer += '\x1a';
    longer += "domains\n  x = f(y)\n\"";
    if (!same(r, translate(longer, "NAME.C"))) return "text after a Ctrl-Z changes the result";
  }

  if (!starts_with(r.screen, "\n--->SCAN")) return "screen does not begin with \\n--->SCAN";

  const std::string_view text = source_text(bytes);

  constexpr std::string_view kPhases = "\n--->SCAN\n--->PARSE\n--->ASSERT\n--->GEN C TYPES";
  switch (r.outcome) {
    case Outcome::lexical_error: {
      if (r.screen != "\n--->SCAN") return "lexical error with more than \\n--->SCAN on screen";
      if (!r.c_text.empty()) return "lexical error with output";
      // The error points at the start of the construct its reason names; a note, at a "/*".
      std::vector<DiagnosticPlace> list;
      if (const std::string f = read_error_and_notes(text, r.diagnostic, list); !f.empty()) {
        return "lexical error: " + f;
      }
      if (list.size() != r.diagnostics.size()) return "lexical error: diagnostics not rendered";
      for (std::size_t k = 1; k < list.size(); ++k) {
        if (text.substr(list[k].offset, 2) != "/*") return "lexical error: a note not at a /*";
      }
      const DiagnosticPlace& d = list[0];
      const auto at = [&](std::size_t k) -> unsigned char { return k < text.size() ? text[k] : 0; };
      const unsigned char c = at(d.offset);
      bool fits = false;
      if (starts_with(d.message, "identifier longer than 250 characters")) {
        fits = replica::letter(c) || c == '_';
      } else if (starts_with(d.message, "string longer than 64 characters") ||
                 starts_with(d.message, "string left open")) {
        fits = c == '"';
      } else if (starts_with(d.message, "comment left open")) {
        fits = c == '/' && at(d.offset + 1) == '*';
      } else {
        return "lexical error: unknown reason '" + d.message + "'";
      }
      if (!fits) return "lexical error: the diagnostic does not point at its construct";
      return "";
    }
    case Outcome::syntax_error: {
      if (!r.c_text.empty()) return "syntax error with output";
      if (r.diagnostics.empty() || r.diagnostics.error() != &r.diagnostics[0]) {
        return "syntax error: the diagnostics are not one error and its notes";
      }
      if (!starts_with(r.screen, "\n--->SCAN\n--->PARSE\n")) return "syntax error: phase lines";
      if (!ends_with(r.screen,
                     "\nUse GOTO POSITION in prolog system to locate place\n"
                     ">> Parsing aborted\n")) {
        return "syntax error: screen does not end with the hint and the abort line";
      }
      // "\n--->SCAN\n--->PARSE\n" MESSAGE "\nAt position: " N " in source\n" ...
      std::string_view rest = std::string_view(r.screen).substr(20);
      const std::size_t at = rest.find("\nAt position: ");
      if (at == std::string_view::npos) return "syntax error: no position line";
      const std::string_view message = rest.substr(0, at);
      bool known = false;
      for (const auto m : kSyntaxMessages) known = known || m == message;
      if (!known) return "syntax error: unknown message '" + std::string(message) + "'";
      rest.remove_prefix(at + 14);
      const std::size_t end = rest.find(" in source\n");
      if (end == std::string_view::npos || end == 0 || end > 6) return "syntax error: position";
      long pos = 0;
      const std::string_view digits = rest.substr(0, end);
      const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pos);
      if (ec != std::errc() || ptr != digits.data() + digits.size()) {
        return "syntax error: position '" + std::string(digits) + "' is no number";
      }
      if (pos < INT16_MIN || pos > INT16_MAX) return "syntax error: position out of 16 bits";
      // Below 32768 characters a position is a character of the text.
      if (text.size() < 32768 && (pos < 1 || static_cast<std::size_t>(pos) > text.size())) {
        return "syntax error: position outside the text";
      }
      // Below 32,768 bytes the error points at the byte the screen's position names. Further on,
      // the screen's entry may lie before the diagnostic's, never after it.
      std::vector<DiagnosticPlace> list;
      if (const std::string f = read_error_and_notes(text, r.diagnostic, list); !f.empty()) {
        return "syntax error: " + f;
      }
      if (list.size() != r.diagnostics.size()) return "syntax error: diagnostics not rendered";
      const DiagnosticPlace& d = list[0];
      const auto screen_offset = static_cast<std::uint16_t>(pos - 1);
      if (text.size() < 32768) {
        if (d.offset != screen_offset) {
          return "syntax error: the diagnostic's line and column are not the screen's position";
        }
      } else if (d.offset < screen_offset) {
        return "syntax error: the diagnostic lies before the screen's entry";
      }
      return check_syntax_diagnostics(text, list);
    }
    case Outcome::bad_flow_pattern: {
      const Expected e = expected_from_text(text);
      if (!e.understood) return "flow pattern error: the global predicates cannot be read";
      if (!e.bad_flow) return "flow pattern error although every flow pattern fits";
      if (r.screen != kPhases) return "flow pattern error: screen";
      if (!r.c_text.empty()) return "flow pattern error with C text";
      const Diagnostic* error = r.diagnostics.error();
      if (error == nullptr) return "flow pattern error without an error diagnostic";
      if (!starts_with(error->message, "flow pattern (") ||
          error->message.find(") does not fit predicate ") == std::string::npos ||
          !ends_with(error->message, ")")) {
        return "flow pattern error: message '" + error->message + "'";
      }
      if (error->offset >= text.size() || text[error->offset] != '(') {
        return "flow pattern error: the diagnostic does not point at a \"(\"";
      }
      return check_warnings(text, r.diagnostics, 1);
    }
    case Outcome::warnings_as_errors:
      return "warnings made errors without -Werror";
    case Outcome::generated: {
      const Expected e = expected_from_text(text);
      if (!e.understood) return "generated: the global predicates cannot be read";
      if (e.bad_flow) return "generated although a flow pattern does not fit";
      if (r.screen != std::string(kPhases) + "\nNAME.C Generated") return "generated: screen";
      if (const std::string w = check_warnings(text, r.diagnostics, 0); !w.empty()) return w;
      if (!starts_with(r.c_text, kPrelude)) return "C text does not begin with the prelude";
      if (!ends_with(r.c_text, "\n")) return "C text does not end with a newline";
      // Every prototype, in declaration order; nothing else begins with an empty line and
      // "void far " (an external name holds no line feed).
      std::size_t from = 0;
      for (const std::string& head : e.prototype_heads) {
        const std::size_t at = r.c_text.find(head, from);
        if (at == std::string::npos) {
          return "C text lacks the prototype '" + head.substr(2) + "'";
        }
        from = at + head.size();
      }
      if (count_of(r.c_text, "\n\nvoid far ") != e.prototype_heads.size()) {
        return "C text has prototypes that no predicate declares";
      }
      if (!e.prototype_heads.empty() && !ends_with(r.c_text, ");\n")) {
        return "C text does not end with a prototype and the final newline";
      }
      return "";
    }
  }
  return "outcome " + std::to_string(static_cast<int>(r.outcome)) + " is none of the documented";
}

}  // namespace declgen::fuzz
