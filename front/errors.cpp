#include "front/errors.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/edits.h"
#include "front/diagnostic.h"
#include "front/scanner.h"

namespace declgen {

const SyntaxMessage& expected_message(Kind kind) {
  // Indexed by kind number; kinds count from 1.
  struct Messages {
    std::array<std::string, keyword_table.size() + 1> texts;
    std::array<SyntaxMessage, keyword_table.size() + 1> messages;
  };
  // Made in place once: the messages view the texts beside them.
  static const Messages* const all = [] {
    // Never deleted: error records keep pointers to these messages.
    auto* const p = new Messages;
    Messages& m = *p;
    for (const auto& k : keyword_table) {
      const auto i = static_cast<std::size_t>(k.kind);
      m.texts[i] = k.kind == Kind::id ? "Identifier" : k.text;
      m.texts[i] += " expected";
    }
    // Views are taken only once the texts are final, since appending can move a string's
    // characters.
    for (std::size_t i = 0; i < m.texts.size(); ++i) m.messages[i] = same_message(m.texts[i]);
    // The screen keeps " expected", the token text being empty.
    m.messages[static_cast<std::size_t>(Kind::str)].diagnostic = "string expected";
    return p;
  }();
  return all->messages[static_cast<std::size_t>(kind)];
}

void report_syntax_error(const ErrorRecord& record, std::string& screen) {
  if (!record.has()) return;
  screen += '\n';
  screen += record.message();
  screen += "\nAt position: ";
  // Signed, so negative once the position wraps.
  screen += std::to_string(record.pos());
  screen += " in source\nUse GOTO POSITION in prolog system to locate place\n";
}

namespace {

std::string hex_byte(unsigned char c) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string h = "0x";
  h += kDigits[c >> 4];
  h += kDigits[c & 15];
  return h;
}

// Joins "a", "a or b", "a, b or c" (`last` standing before the last one).
std::string one_of(const std::vector<std::string>& items, std::string_view last = " or ") {
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != 0) s += i + 1 == items.size() ? last : ", ";
    s += items[i];
  }
  return s;
}

// The tokens of a failed parse, read with their source text.
class Place {
 public:
  Place(const Tokens& tokens, std::string_view text) : tokens_(tokens), text_(text) {}

  std::size_t size() const { return tokens_.size(); }
  const Token& operator[](std::size_t i) const { return tokens_[i]; }
  Kind kind(std::size_t i) const { return i < tokens_.size() ? tokens_[i].kind : Kind::nill; }
  bool is(std::size_t i, Kind k) const { return i < tokens_.size() && tokens_[i].kind == k; }
  // The text of an id as the parser compares it (A-Z folded).
  std::string_view name(std::size_t i) const { return tokens_.text(tokens_[i]); }
  // As written.
  std::string_view source(std::size_t i) const { return token_source(text_, tokens_[i]); }
  std::string quote(std::size_t i) const {
    const std::string_view s = source(i);
    // A quote of one "'" reads better in double quotes.
    return s == "'" ? "\"'\"" : quoted(s);
  }

  // What was found at token i, as the diagnostic says it.
  std::string found(std::size_t i) const {
    if (i >= tokens_.size()) return "end of file";
    const Token& t = tokens_[i];
    if (t.kind == Kind::nill) {
      const auto c = static_cast<unsigned char>(text_[t.offset]);
      if (c < 0x21 || c > 0x7E) return "the byte " + hex_byte(c);
    }
    return quote(i);
  }

  // The index of the token at byte `offset`.
  std::size_t at(std::uint32_t offset) const {
    const Token* t = std::lower_bound(tokens_.begin(), tokens_.end(), offset,
                                      [](const Token& a, std::uint32_t o) { return a.offset < o; });
    return static_cast<std::size_t>(t - tokens_.begin());
  }

  std::string_view text() const { return text_; }

 private:
  const Tokens& tokens_;
  std::string_view text_;
};

// Steps that failed only because something optional was left out: said only where nothing
// else was expected.
constexpr bool optional_step(Expect e) {
  return e == Expect::db_minus || e == Expect::list_mark || e == Expect::parms_sep ||
         e == Expect::minus_nullarg;
}

// An optional step, or the end of the declarations: said only where nothing else was expected.
constexpr bool passable(Expect e) {
  return optional_step(e) || e == Expect::end;
}

// The ")" that closes a list.
constexpr bool closes_list(Expect e) {
  return e == Expect::args_close || e == Expect::params_close || e == Expect::flow_close;
}

struct Phrase {
  std::string what;
  std::string where;  // empty, or "after '='", "in the parameter list of 'p'" ...
};

// What `e` expected at token `f`, in the user's words.
Phrase phrase(const Place& p, Expectation e, std::size_t f) {
  const std::string context = e.context < p.size() ? p.quote(e.context) : std::string();
  const std::string after = f > 0 && f - 1 < p.size() ? "after " + p.quote(f - 1) : std::string();
  switch (e.what) {
    case Expect::none:
    case Expect::end:
      return {"the end of the declarations", ""};
    case Expect::section:
      return {"a section keyword", ""};
    case Expect::after_global:
      return {"'domains', 'predicates' or 'database'", after};
    case Expect::db_minus:
      return {"'-' and a name", after};
    case Expect::db_name:
      return {"the name of the database", after};
    case Expect::domain_decl:
      return {"a domain declaration", ""};
    case Expect::domain_name:
      return {"a domain name", after};
    case Expect::equal:
      return {"'='", "after the domain name " + context};
    case Expect::list_mark:
      return {"'*' or '+'", "after " + context};
    case Expect::alternative:
      return {p.is(f - 1, Kind::or_) ? "a functor" : "a domain or a functor", after};
    case Expect::arg_name:
      return {"a domain name", "in the arguments of " + context};
    case Expect::args_close:
      return {"')'", "in the arguments of " + context};
    case Expect::pred_decl:
      if (f > 0 && (p.is(f - 1, Kind::determ_) || p.is(f - 1, Kind::nondeterm_))) {
        return {"a predicate name", after};
      }
      return {"a predicate declaration", ""};
    case Expect::param_name:
      return {"a domain name", "in the parameter list of " + context};
    case Expect::params_close:
      return {"')'", "in the parameter list of " + context};
    case Expect::parms_sep:
      return {"',' or '.'", "after the parameter list of " + context};
    case Expect::minus_flows:
      return {"'-' and the flow patterns", "after the parameter list of " + context};
    case Expect::minus_nullarg:
      return {"'-' and the flow patterns", "after the predicate name " + context};
    case Expect::flowpattern:
      return {"a flow pattern such as '(i,o)'", after};
    case Expect::flow:
      return {"a flow ('i' or 'o')", "in a flow pattern"};
    case Expect::flow_close:
      return {"')'", "in a flow pattern"};
    case Expect::language_name:
      return {"a language name", after};
    case Expect::ext_string:
      return {"a string in double quotes", after};
  }
  return {};
}

// "expected A or B in C, found F": the phrases grouped by where they stand, in the order the
// steps failed.
std::string expected_found(const std::vector<Phrase>& phrases, const std::string& found) {
  std::vector<std::string> wheres;
  std::vector<std::vector<std::string>> whats;
  for (const Phrase& ph : phrases) {
    const auto w = std::find(wheres.begin(), wheres.end(), ph.where);
    const auto k = static_cast<std::size_t>(w - wheres.begin());
    if (w == wheres.end()) {
      wheres.push_back(ph.where);
      whats.emplace_back();
    }
    if (std::find(whats[k].begin(), whats[k].end(), ph.what) == whats[k].end()) {
      whats[k].push_back(ph.what);
    }
  }
  std::vector<std::string> groups;
  for (std::size_t k = 0; k < wheres.size(); ++k) {
    std::string g = one_of(whats[k]);
    if (!wheres[k].empty()) g += " " + wheres[k];
    groups.push_back(std::move(g));
  }
  return "expected " + one_of(groups, ", or ") + ", found " + found;
}

const Expectation* find(std::span<const Expectation> set, Expect e) {
  const auto it =
      std::find_if(set.begin(), set.end(), [e](const Expectation& x) { return x.what == e; });
  return it == set.end() ? nullptr : &*it;
}
bool has(std::span<const Expectation> set, Expect e) {
  return find(set, e) != nullptr;
}

// The section keyword within two edits of `word`, if one is.
std::string_view near_section_keyword(std::string_view word, bool global_too) {
  std::string_view best;
  std::size_t best_distance = 3;
  for (const std::string_view k : {"domains", "predicates", "database", "global"}) {
    if (k == "global" && !global_too) continue;
    const std::size_t d = edit_distance(word, k, 2);
    if (d < best_distance) {
      best = k;
      best_distance = d;
    }
  }
  return best;
}

// The flows written at token i on ("i,o" of "i,o language"), as a pattern "(i,o)".
std::string pattern_from(const Place& p, std::size_t i) {
  std::string s = "(";
  for (; i < p.size() && (p.is(i, Kind::id) || p.is(i, Kind::comma)); ++i) s += p.source(i);
  if (s.ends_with(',')) s.pop_back();
  return s == "(" ? "(i,o)" : s + ")";
}

// The notes for the common mistakes that the tokens about token f show.
void hints(const Place& p, std::span<const Expectation> set, std::size_t f, Diagnostics& out,
           Expectation at_end) {
  const auto note = [&](std::size_t i, std::string message) {
    out.note(i < p.size() ? p[i].offset : static_cast<std::uint32_t>(p.text().size()),
             std::move(message));
  };
  const bool between_declarations =
      has(set, Expect::section) || has(set, Expect::domain_decl) || has(set, Expect::pred_decl);
  const Kind found = p.kind(f);
  const unsigned char byte = f < p.size() ? static_cast<unsigned char>(p.text()[p[f].offset]) : 0;

  // A Prolog habit: a full stop after each declaration.
  if (found == Kind::period && between_declarations) {
    note(f, "declarations end without a full stop: remove the '.'");
  }
  // Alternatives written with "," or "|", or with nothing between them.
  if (has(set, Expect::domain_decl) && f > 0 &&
      (found == Kind::comma || (found == Kind::nill && byte == '|')) &&
      (p.is(f - 1, Kind::rpar) || p.is(f - 1, Kind::id))) {
    note(f, "the alternatives of a domain are separated by ';'");
  }
  if (const Expectation* e = find(set, Expect::equal); e != nullptr && found == Kind::lpar &&
                                                       e->context > 0 && e->context < p.size() &&
                                                       p.is(e->context - 1, Kind::rpar)) {
    note(e->context, "the alternatives of a domain are separated by ';': write ';' before " +
                         p.quote(e->context));
  }
  // A misspelt section keyword.
  if (found == Kind::id && has(set, Expect::after_global)) {
    const std::string_view k = near_section_keyword(p.name(f), false);
    if (!k.empty()) note(f, "the section is 'global " + std::string(k) + "'");
  } else if (found == Kind::id && has(set, Expect::section)) {
    const std::string_view k = near_section_keyword(p.name(f), true);
    if (!k.empty()) note(f, "the section keyword is '" + std::string(k) + "'");
  }
  if (const Expectation* e = find(set, Expect::equal);
      e != nullptr && e->context < p.size() &&
      (e->context == 0 || !p.is(e->context - 1, Kind::comma))) {
    const std::string_view k = near_section_keyword(p.name(e->context), false);
    if (!k.empty()) {
      note(e->context, p.quote(e->context) + " is read as a domain name; the section keyword is '" +
                           std::string(k) + "'");
    }
  }
  // Flow patterns: the "-" left out, no flow patterns at all, no brackets.
  if (const Expectation* e = find(set, Expect::minus_flows); e != nullptr) {
    if (found == Kind::lpar) {
      note(f, "the flow patterns follow a '-': write '- " + pattern_from(p, f + 1) + "'");
    } else {
      std::size_t parameters = 0;
      for (std::size_t i = e->context + 2; i < f && p.is(i, Kind::id); i += 2) ++parameters;
      std::string pattern = "(";
      for (std::size_t i = 0; i < parameters; ++i) pattern += i == 0 ? "i" : ",i";
      note(f,
           "a global predicate with a parameter list is declared with a '-' and its flow "
           "patterns, one flow 'i' or 'o' for each parameter: write '- " +
               pattern + ")' here");
    }
  }
  if (f > 0) {
    std::size_t k = f;
    while (k > 0 && (p.is(k - 1, Kind::id) || p.is(k - 1, Kind::comma))) --k;
    if (k > 0 && k < f && p.is(k - 1, Kind::minus) && p.is(k, Kind::id) &&
        (k < 2 || !p.is(k - 2, Kind::database_))) {
      note(k, "a flow pattern is written in brackets: '- " + pattern_from(p, k) + "'");
    }
  }
  // An external name in single quotes, or in none.
  if (has(set, Expect::ext_string) &&
      (found == Kind::id || (found == Kind::nill && byte == '\''))) {
    const std::size_t name = found == Kind::id ? f : f + 1;
    note(f, "an external name is written in double quotes, as in 'as \"" +
                std::string(p.is(name, Kind::id) ? p.source(name) : "_name") + "\"'");
  }
  // Prolog's lists and variables: "integer[]", "circle(Real X)".
  if (found == Kind::nill && byte == '[' && f > 0 && p.is(f - 1, Kind::id) &&
      p[f - 1].offset + p.source(f - 1).size() == p[f].offset && has(set, Expect::domain_decl)) {
    note(f, "a list domain is written with '*': '" + std::string(p.source(f - 1)) + "*'");
  }
  if (found == Kind::id && f > 0 && p.is(f - 1, Kind::id) &&
      (has(set, Expect::params_close) || has(set, Expect::args_close))) {
    note(f, "a list of domains names no variables, and its domains are separated by ',': " +
                p.quote(f) + " follows " + p.quote(f - 1) + " without one");
  }
  // A global predicate in a local section, or declarations separated as clauses are.
  if (found == Kind::minus && has(set, Expect::pred_decl)) {
    note(f,
         "flow patterns and a language belong to the predicates of a 'global predicates' "
         "section");
  }
  if (found == Kind::or_ && has(set, Expect::pred_decl)) {
    note(f, "declarations are not separated by ';': remove it");
  }
  // A byte outside ASCII where a name is: a file in UTF-8, most likely.
  if (found == Kind::nill && byte >= 0x80) {
    const bool in_name = (f > 0 && p.is(f - 1, Kind::id) &&
                          p[f - 1].offset + p.source(f - 1).size() == p[f].offset) ||
                         (f + 1 < p.size() && p[f + 1].offset == p[f].offset + 1 &&
                          (p.is(f + 1, Kind::id) || p.is(f + 1, Kind::nill)));
    if (in_name) {
      note(f, "the byte " + hex_byte(byte) +
                  " cannot stand in a name: files are read as code page 437 bytes, in which it "
                  "is no letter (UTF-8 writes each letter outside ASCII as two or more such "
                  "bytes)");
    }
  }
  // Clauses or a goal after the declarations, read as one more declaration.
  for (std::size_t i = std::min(f + 1, p.size()); i-- > 0;) {
    if (!p.is(i, Kind::id) || p.is(i + 1, Kind::lpar)) continue;
    const std::string_view w = p.name(i);
    if (w != "clauses" && w != "goal") continue;
    note(i, "declgen reads only declaration sections, so " +
                std::string(w == "goal" ? "the goal belongs" : "clauses belong") +
                " in another file");
    break;
  }
  // A list left open at the end of the text.
  const std::string open = at_end.context < p.size() ? p.quote(at_end.context) : "";
  switch (at_end.what) {
    case Expect::arg_name:
    case Expect::args_close:
      note(p.size(), "the arguments of " + open + " are not closed before the end of the file");
      break;
    case Expect::param_name:
    case Expect::params_close:
      note(p.size(), "the parameter list of " + open + " is not closed before the end of the file");
      break;
    case Expect::flow:
    case Expect::flow_close:
      note(p.size(), "a flow pattern is not closed before the end of the file");
      break;
    default:
      break;
  }
}

}  // namespace

void describe_syntax_error(const ErrorRecord& record, const Tokens& tokens, std::string_view text,
                           Diagnostics& out) {
  if (!record.has()) return;
  const Place p(tokens, text);
  const std::size_t f = p.at(record.offset());
  std::vector<Expectation> set;
  for (const Expectation& e : record.expected()) {
    if (e.what != Expect::none) set.push_back(e);
  }
  const bool required =
      std::any_of(set.begin(), set.end(), [](const Expectation& e) { return !passable(e.what); });
  std::vector<Phrase> phrases;
  for (const Expectation& e : set) {
    if (required && passable(e.what)) continue;
    phrases.push_back(phrase(p, e, f));
  }
  // When the parse stopped at the last token only because what that token begins was cut off by
  // the end of the text ("global" or "determ" at the end), what the end cut off is the news.
  const bool between = std::all_of(set.begin(), set.end(), [](const Expectation& e) {
    return passable(e.what) || e.what == Expect::section || e.what == Expect::domain_decl ||
           e.what == Expect::pred_decl;
  });
  // A list whose ")" is missing at the end: the steps that gave up on it earlier, at a token
  // inside it, expected a ")" there, but the news is that the text ends before one.
  const Expectation end = record.at_end();
  const bool list_left_open =
      closes_list(end.what) && std::any_of(set.begin(), set.end(), [&](const Expectation& e) {
        return e.context == end.context && closes_list(e.what);
      });
  // Where only optional steps failed at the furthest token, the alternative that failed went on
  // to the end of the text ("circle(real); square(real);" at the end).
  const bool end_is_news =
      list_left_open || (end.what != Expect::none && (!required || (between && f + 1 == p.size())));
  std::string message;
  if (end_is_news) {
    message = expected_found({phrase(p, end, p.size())}, "end of file");
  } else {
    if (phrases.size() == 1 && phrases[0].what == "a section keyword") {
      phrases[0].what = "a section keyword ('domains', 'predicates', 'database' or 'global')";
    }
    // An entry made without saying what it expected keeps the screen's words.
    message = phrases.empty() ? std::string(record.furthest_message())
                              : expected_found(phrases, p.found(f));
  }
  out.error(record.offset(), std::move(message));
  if (end_is_news && f + 1 < p.size()) {
    out.note(p[p.size() - 1].offset, "the text ends after " + p.quote(p.size() - 1));
  }
  hints(p, set, f, out, end_is_news ? Expectation{} : end);
}

void describe_lexical_error(const ScanResult& scan, std::string_view text, Diagnostics& out) {
  const std::size_t at = scan.offset;
  const auto count = [](std::size_t n) { return std::to_string(n); };
  switch (scan.error) {
    case LexError::none:
      return;
    case LexError::identifier_too_long: {
      out.error(scan.offset, "identifier longer than 250 characters: this one has " +
                                 count(identifier_length(text, at)));
      return;
    }
    case LexError::string_too_long: {
      const std::size_t end = text.find_first_of("\"\n", at + 1);
      const std::size_t n = (end == std::string_view::npos ? text.size() : end) - at - 1;
      out.error(scan.offset, "string longer than 64 characters: this one has " + count(n) +
                                 (end != std::string_view::npos && text[end] == '"'
                                      ? ""
                                      : " and is not closed on its line"));
      return;
    }
    case LexError::string_not_closed: {
      const std::size_t lf = text.find('\n', at + 1);
      out.error(scan.offset,
                lf == std::string_view::npos
                    ? "string left open: no '\"' closes it before the end of the file"
                    : "string left open: no '\"' closes it before the end of its line");
      return;
    }
    case LexError::comment_not_closed: {
      // The comments still open at the end, outermost first, as the scanner nests them; and the
      // first one opened inside another.
      std::vector<std::size_t> open;
      std::size_t nested = std::string_view::npos;
      for (std::size_t i = at; i < text.size();) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '/' && next == '*') {
          if (!open.empty() && nested == std::string_view::npos) nested = i;
          open.push_back(i);
          i += 2;
        } else if (text[i] == '*' && next == '/' && !open.empty()) {
          open.pop_back();
          i += 2;
        } else {
          ++i;
        }
      }
      if (open.size() <= 1) {
        out.error(scan.offset, "comment left open: no '*/' closes it before the end of the file");
        // "/* a /* b */" reads as closed to a C programmer.
        if (nested != std::string_view::npos) {
          out.note(static_cast<std::uint32_t>(nested),
                   "comments nest: this '/*' opens a comment inside the other, and the first "
                   "'*/' after it closes only the inner one");
        }
        return;
      }
      out.error(scan.offset,
                "comment left open: no '*/' closes it before the end of the file, "
                "nor " +
                    count(open.size() - 1) + " comment" + (open.size() == 2 ? "" : "s") +
                    " nested in it");
      out.note(static_cast<std::uint32_t>(open.back()),
               "comments nest: this '/*' opens a comment inside the other, which needs a '*/' "
               "of its own");
      return;
    }
  }
}

}  // namespace declgen
