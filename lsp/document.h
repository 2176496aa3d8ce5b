// One open document: its text, its translation, and where its names stand.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/translate.h"
#include "base/names.h"
#include "front/tree.h"
#include "lsp/positions.h"

namespace declgen::lsp {

// A name as the tree has it at one place, and what it names there.
struct Occurrence {
  enum Role : std::uint8_t {
    domain_declared,  // a name left of "=", or the name of a database section
    domain_used,      // a list element, a synonym base, an argument, a parameter
    functor,
    predicate,
  };
  std::uint32_t offset;
  std::uint32_t length;
  Name name;
  Role role;
  const DeclSection* section;
  const void* declaration;  // the DomDef, PredDef or GlobPred it stands in
};

// Where a declaration section stands, from its first keyword to its last token.
struct SectionSpan {
  const DeclSection* section;
  bool global;
  std::uint32_t keyword;      // "global", or the section's word
  std::uint32_t keyword_end;  // the end of the section's word
  std::uint32_t end;          // the end of its last token
};

class Document {
 public:
  // `options` (which warnings are given) must outlive the document.
  Document(std::string_view uri, std::int64_t version, std::string_view utf8, Encoding encoding,
           const TranslateOptions& options);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The whole new text, translated unless `translate` is false (a text that is changed again
  // right away); then only the text and its positions are there.
  void update(std::int64_t version, std::string_view utf8, bool translate = true);

  // A document keeps its text; its translation, and what is made of it, can be let go and made
  // again from the text when it is next needed (ensure_translated), so that many open documents
  // hold many texts but only a few translations.
  bool translated() const { return translation_ != nullptr; }
  void ensure_translated();
  void release_translation();
  // When it was last used, for the server's choice of the translations to let go.
  std::uint64_t last_used = 0;

  const std::string& uri() const { return uri_; }
  std::int64_t version() const { return version_; }
  const TextMap& map() const { return map_; }
  // Whether the text is too large for declgen (65,520 bytes or more); nothing is translated then.
  bool too_large() const { return map_.size() >= kMaxSourceBytes; }
  // Only while translated().
  const Translation& translation() const { return *translation_; }
  // The name of the C file declgen would write for it: the file name's stem, upper case, ".C".
  const std::string& c_name() const { return c_name_; }

  // The names of the tree in source order; empty when the source does not parse.
  std::span<const Occurrence> occurrences() const { return occurrences_; }
  // The occurrence whose name holds the byte at `offset`, or ends right before it.
  const Occurrence* occurrence_at(std::uint32_t offset) const;
  std::span<const SectionSpan> sections() const { return sections_; }

  // The UTF-8 text of bytes [from, to), the characters code page 437 lacks as they were.
  std::string utf8(std::uint32_t from, std::uint32_t to) const;

  // The range of the token at `offset`: its length (1 where no token starts there).
  std::uint32_t token_length(std::uint32_t offset) const;

  // The C text declgen would write, made when first asked for (empty when it would write none).
  const std::string& c_text();

 private:
  void translate();
  void analyse();

  std::string uri_;
  std::int64_t version_;
  Encoding encoding_;
  const TranslateOptions& options_;
  std::string c_name_;
  TextMap map_;
  std::unique_ptr<Translation> translation_;
  Outcome outcome_ = Outcome::syntax_error;
  std::vector<Occurrence> occurrences_;
  std::vector<SectionSpan> sections_;
  std::optional<std::string> c_text_;
};

// The text of a token in the source's words, for what the server shows of a declaration:
// "shape = circle(real) ; square(real)", "determ area(shape, real) - (i,o) language c".
std::string declaration_text(const DomDef& d);
std::string declaration_text(const PredDef& p);
std::string declaration_text(const GlobPred& p);

}  // namespace declgen::lsp
