/*
 * Keeps one editor text as code page 437 bytes together with what its translation yields: section
 * spans, name occurrences sorted by offset, and the C text. An update replaces the bytes first,
 * then either translates at once or only drops the old translation for ensure_translated() to
 * renew. A translation passes through prepare() and then analyse(), which reads the tokens and the
 * tree. Spans and occurrences point into the tree that translation_ owns, so they live no longer
 * than it does. The C text is generated on first request and kept until the next release.
 */
#include "lsp/document.h"

#include <algorithm>

#include "base/ascii.h"
#include "front/token.h"
#include "gen/output.h"

namespace declgen::lsp {

namespace {

// "file:///src/shapes.pro" gives "SHAPES.C", as declgen composes it.
std::string c_name_of(std::string_view uri) {
  std::string_view name = uri;
  // The last part of the path; of a URI without one ("untitled:Untitled-1"), what follows the
  // scheme.
  if (const std::size_t slash = name.find_last_of("/:"); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  // Cut at the first dot, so "a.b.pro" gives "A.C". The cut comes before the escapes are decoded,
  // so a dot written as %2E stays in the stem.
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    name = name.substr(0, dot);
  }
  std::string stem;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Percent-escapes of the URI, as far as a file name needs them.
    if (name[i] == '%' && i + 2 < name.size()) {
      const auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
      };
      const int hi = hex(name[i + 1]);
      const int lo = hex(name[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // "%41" has hi 4 and lo 1, so 4 * 16 + 1 = 65, an 'A'; i skips the two digits and the loop
        // steps past the '%'. Without two hex digits after it, the '%' is copied as it stands.
        stem += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    stem += name[i];
  }
  // A name that starts with its dot, such as ".pro", leaves an empty stem and gives "NAME.C".
  return (stem.empty() ? std::string("NAME") : to_upper(stem)) + ".C";
}

void append_names(std::string& s, Names names, std::string_view sep = ", ") {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) s += sep;
    s += names[i].text();
  }
}

// The words end in a blank so that the name can follow directly; any other mode adds nothing.
std::string_view mode_text(Mode m) {
  return m == Mode::determ ? "determ " : m == Mode::nondeterm ? "nondeterm " : "";
}

void append_parms(std::string& s, const ParmSpec& p) {
  if (!p.has_parms) return;
  s += '(';
  append_names(s, p.names);
  s += ')';
}

}  // namespace

std::string declaration_text(const DomDef& d) {
  std::string s;
  append_names(s, d.names);
  s += " = ";
  if (d.reference) s += "reference ";
  switch (d.body.kind) {
    case Righthand::listdom:
      s += d.body.name.text();
      s += '*';
      break;
    case Righthand::basisdom:
      s += d.body.name.text();
      break;
    case Righthand::alternatives:
      for (std::size_t i = 0; i < d.body.alts.size(); ++i) {
        const Alternative& a = d.body.alts[i];
        if (i != 0) s += " ; ";
        s += a.functor.text();
        // A functor that is not compound stands without parentheses, giving for example "a, b =
        // f(x, y) ; g".
        if (a.is_cmp) {
          s += '(';
          append_names(s, a.args);
          s += ')';
        }
      }
      break;
  }
  return s;
}

std::string declaration_text(const PredDef& p) {
  std::string s(mode_text(p.mode));
  s += p.name.text();
  append_parms(s, p.parms);
  return s;
}

std::string declaration_text(const GlobPred& p) {
  std::string s(mode_text(p.mode));
  s += p.name.text();
  append_parms(s, p.parms);
  // Two patterns with the flows i, o and o, i come out as " - (i,o), (o,i)".
  if (!p.nullarg) {
    s += " -";
    for (std::size_t i = 0; i < p.flowpatterns.size(); ++i) {
      s += i == 0 ? " (" : ", (";
      append_names(s, p.flowpatterns[i].flows, ",");
      s += ')';
    }
  }
  if (p.language.given) {
    s += " language ";
    s += p.language.name.text();
  }
  if (p.ext.given) {
    s += " as \"";
    s += p.ext.text;
    s += '"';
  }
  return s;
}

Document::Document(std::string_view uri, std::int64_t version, std::string_view utf8,
                   Encoding encoding, const TranslateOptions& options)
    : uri_(uri),
      version_(version),
      encoding_(encoding),
      options_(options),
      c_name_(c_name_of(uri)) {
  update(version, utf8);
}

// Offsets of the old translation mean nothing in the new bytes, so it goes even when no new one is
// made here.
void Document::update(std::int64_t version, std::string_view utf8, bool translate) {
  version_ = version;
  map_ = TextMap(encode_cp437(utf8), encoding_);
  // translate() lets the old translation go itself.
  if (translate) {
    this->translate();
  } else {
    release_translation();
  }
}

// Sections and occurrences go before the tree they point into. Resetting c_text_ makes the next
// c_text() generate again, and ends the references it returned earlier.
void Document::release_translation() {
  // Their memory too, not only their elements.
  std::vector<Occurrence>().swap(occurrences_);
  std::vector<SectionSpan>().swap(sections_);
  c_text_.reset();
  // The new translation takes the old one's place, not beside it: the old one goes first.
  translation_.reset();
}

void Document::ensure_translated() {
  if (!translated()) translate();
}

void Document::translate() {
  release_translation();
  translation_ = std::make_unique<Translation>();
  // A text too large for declgen is not translated: the translation stays empty.
  if (too_large()) {
    // An empty input still gives translation_ an object and outcome_ a value; analyse() is
    // skipped, so there are no sections or occurrences.
    outcome_ = translation_->prepare(std::string());
    return;
  }
  outcome_ = translation_->prepare(map_.bytes(), options_);
  analyse();
}

std::string Document::utf8(std::uint32_t from, std::uint32_t to) const {
  const std::string& text = map_.bytes();
  const auto& odd = map_.unmappable();
  auto u = std::lower_bound(odd.begin(), odd.end(), from,
                            [](const Unmappable& x, std::uint32_t o) { return x.offset < o; });
  std::string out;
  out.reserve(to - from);
  for (std::uint32_t i = from; i < to; ++i) {
    if (u != odd.end() && u->offset == i) {
      append_utf8(out, u->code_point);
      ++u;
    } else {
      append_utf8(out, cp437_char(static_cast<unsigned char>(text[i])));
    }
  }
  return out;
}

// Needs a translation in place, since translation_ is dereferenced unchecked.
std::uint32_t Document::token_length(std::uint32_t offset) const {
  return translation_->token_length(offset);
}

void Document::analyse() {
  // The sections as the tokens show them: each starts at "global" or at a section word that
  // does not follow "global".
  const Tokens& tokens = translation_->tokens();
  const auto end_of = [&](std::size_t i) {
    return tokens[i].offset + token_length(tokens[i].offset);
  };
  std::vector<SectionSpan> spans;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Kind k = tokens[i].kind;
    const bool word = k == Kind::domains_ || k == Kind::predicates_ || k == Kind::database_;
    const bool after_global = i > 0 && tokens[i - 1].kind == Kind::global_;
    // In "global domains ... predicates ..." the first span opens at "global" and its word_end is
    // the end of "domains", which opens none itself; "predicates" opens the second and ends the
    // first at the token before it.
    if (k == Kind::global_ || (word && !after_global)) {
      if (!spans.empty()) spans.back().end = end_of(i - 1);
      const bool global = k == Kind::global_;
      const std::uint32_t word_end = global && i + 1 < tokens.size() ? end_of(i + 1) : end_of(i);
      spans.push_back({nullptr, global, tokens[i].offset, word_end, word_end});
    }
  }
  if (!spans.empty()) spans.back().end = end_of(tokens.size() - 1);

  const DeclSections* tree = translation_->tree();
  if (tree == nullptr) return;
  // Spans and tree sections are paired by index, which holds only if both counts agree; otherwise
  // sections_ stays empty, so that no span gets the wrong section.
  if (spans.size() == tree->size()) {
    for (std::size_t i = 0; i < spans.size(); ++i) spans[i].section = &(*tree)[i];
    sections_ = std::move(spans);
  }

  // `decl` loses its type here: it may be a DeclSection, DomDef, PredDef or GlobPred. The role
  // alone does not settle which, as a predicate may come from either of the last two; the section
  // helps to tell.
  const auto add = [this](const Ident& id, Occurrence::Role role, const DeclSection& s,
                          const void* decl) {
    // An identifier without a place in the text cannot be found by offset, so it is left out.
    if (id.offset == kNoOffset) return;
    occurrences_.push_back(
        {id.offset, static_cast<std::uint32_t>(id.size()), id.name, role, &s, decl});
  };
  for (const DeclSection& s : *tree) {
    if (s.kind == DeclSection::dbadecl1) add(s.dbname, Occurrence::domain_declared, s, &s);
    for (const DomDef& d : s.domdefs) {
      for (const Ident& n : d.names) add(n, Occurrence::domain_declared, s, &d);
      if (d.body.kind != Righthand::alternatives) {
        add(d.body.name, Occurrence::domain_used, s, &d);
        continue;
      }
      for (const Alternative& a : d.body.alts) {
        add(a.functor_ident(), Occurrence::functor, s, &d);
        for (const Ident& n : a.args) add(n, Occurrence::domain_used, s, &d);
      }
    }
    for (const PredDef& p : s.preddefs) {
      add(p.name, Occurrence::predicate, s, &p);
      for (const Ident& n : p.parms.names) add(n, Occurrence::domain_used, s, &p);
    }
    for (const GlobPred& p : s.globpreds) {
      add(p.name, Occurrence::predicate, s, &p);
      for (const Ident& n : p.parms.names) add(n, Occurrence::domain_used, s, &p);
    }
  }
  // The walk goes by kind of declaration, not by position, while occurrence_at() searches by
  // offset and needs this order.
  std::stable_sort(occurrences_.begin(), occurrences_.end(),
                   [](const Occurrence& a, const Occurrence& b) { return a.offset < b.offset; });
}

// The end counts as inside: a name at 10 of length 3 is found from 10 to 13, so a cursor just
// behind it still hits. If another name starts at 13, that one is returned.
const Occurrence* Document::occurrence_at(std::uint32_t offset) const {
  auto it = std::upper_bound(occurrences_.begin(), occurrences_.end(), offset,
                             [](std::uint32_t o, const Occurrence& x) { return o < x.offset; });
  if (it == occurrences_.begin()) return nullptr;
  --it;
  return offset <= it->offset + it->length ? &*it : nullptr;
}

const std::string& Document::c_text() {
  if (!c_text_) {
    // Set before the outcome is looked at, so that a source without generated C is remembered as
    // empty text too.
    c_text_.emplace();
    if (outcome_ == Outcome::generated) {
      StringSink sink;
      translation_->generate(sink);
      *c_text_ = std::move(sink.text());
    }
  }
  return *c_text_;
}

}  // namespace declgen::lsp
