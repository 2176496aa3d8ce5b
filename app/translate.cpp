/*
 * Runs one source text through scanning, parsing, fact building and checking, then writes C text
 * from the resulting model. prepare fills a fresh State stage by stage and stops at the first
 * stage that fails, so the stages reached decide which accessors have something to return. Screen
 * text, scan verdict and diagnostics sit outside State, in the Translation itself. generate relies
 * on the model that a successful prepare left behind, and translate chains the two for callers
 * that want everything in one result.
 */
#include "app/translate.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/ascii.h"
#include "front/diagnostic.h"
#include "front/errors.h"
#include "front/parser.h"
#include "front/scanner.h"
#include "gen/checks.h"
#include "gen/emit.h"
#include "gen/model.h"
#include "gen/write.h"
#include "store/assert.h"
#include "store/checks.h"
#include "store/facts.h"

namespace declgen {

// The second search covers only what the first one kept, so the earlier of the two bytes wins:
// with Ctrl-Z at 2 and NUL at 5, end goes from 5 to 2.
std::string_view source_text(std::string_view file_bytes) {
  std::size_t end = file_bytes.size();
  if (const void* nul = std::memchr(file_bytes.data(), '\0', end)) {
    end = static_cast<std::size_t>(static_cast<const char*>(nul) - file_bytes.data());
  }
  if (const void* eof = std::memchr(file_bytes.data(), '\x1a', end)) {
    end = static_cast<std::size_t>(static_cast<const char*>(eof) - file_bytes.data());
  }
  return file_bytes.substr(0, end);
}

// Everything one translation makes lives in its arena, beside the source text it keeps.
struct Translation::State {
  // The order of the members matters: the arena's size is read from the member text after the
  // move, and symbols, tokens and db are built on the arena, so they must come after it and be
  // destroyed before it. At 16 bytes per source byte, a text of 32768 bytes asks for 512 KB, the
  // least for which the arena tries for the large region.
  explicit State(std::string source) : text(std::move(source)), arena(16 * text.size()) {}
  std::string text;
  Arena arena;
  Symbols symbols{arena};
  Tokens tokens{&arena};
  ErrorRecord errors;
  std::optional<DeclSections> tree;
  FactDb db{symbols, arena};
  std::optional<CModel> model;
};

Translation::Translation() = default;
Translation::~Translation() = default;

bool Translation::has_report() const {
  return state_ != nullptr && state_->errors.has();
}

// The static empty record gives the returned reference something to refer to before the first
// prepare; tokens() does the same.
const ErrorRecord& Translation::syntax_error() const {
  static const ErrorRecord kEmpty;
  return state_ != nullptr ? state_->errors : kEmpty;
}

const CModel* Translation::c_model() const {
  return state_ != nullptr && state_->model ? &*state_->model : nullptr;
}

std::string_view Translation::text() const {
  return state_ != nullptr ? std::string_view(state_->text) : std::string_view();
}

const Tokens& Translation::tokens() const {
  static const Tokens kNone;
  return state_ != nullptr ? state_->tokens : kNone;
}

const DeclSections* Translation::tree() const {
  return state_ != nullptr && state_->tree ? &*state_->tree : nullptr;
}

std::uint32_t Translation::token_length(std::uint32_t offset) const {
  const Tokens& tokens = this->tokens();
  // The binary search needs the tokens in ascending order of offset. A hit counts only when a
  // token starts exactly at the offset, not when one merely covers it.
  const Token* it = std::lower_bound(tokens.begin(), tokens.end(), offset,
                                     [](const Token& t, std::uint32_t o) { return t.offset < o; });
  if (it != tokens.end() && it->offset == offset) {
    switch (it->kind) {
      case Kind::id:
        return static_cast<std::uint32_t>(tokens.name(*it).size());
      case Kind::str:
        // The stored length leaves out the two quotes: a length of 3 gives 5.
        return it->length + 2u;
      case Kind::nill:
        return 1;
      default:
        return static_cast<std::uint32_t>(token_text(it->kind).size());
    }
  }
  // No token starts there: the construct of a lexical error. A name, a string or a comment
  // reaches to the end of its line at most.
  const std::string_view text = this->text();
  if (offset >= text.size()) return 0;
  // On a last line without a line break the search yields npos, which min turns into the end of
  // the text.
  const std::size_t line_end = std::min(text.find_first_of("\r\n", offset), text.size());
  const char first = text[offset];
  if (first == '"') return static_cast<std::uint32_t>(line_end - offset);
  if (first == '/') return 2;
  std::size_t end = offset;
  while (end < line_end) {
    const auto c = static_cast<unsigned char>(text[end]);
    if (!(c >= 0x80 || c == '_' || (c >= '0' && c <= '9') ||
          (to_lower(c) >= 'a' && to_lower(c) <= 'z')))
      break;
    ++end;
  }
  // A byte that cannot be part of a name stops the loop at once; the minimum of 1 still gives the
  // diagnostic something to point at. At "ab_1+" the result is 4, at "+" it is 1.
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(end - offset));
}

std::string Translation::diagnostic(std::string_view path, std::size_t repeat_limit) const {
  return render(path, text(), diagnostics_, repeat_limit);
}

Outcome Translation::prepare(std::string bytes, const TranslateOptions& options) {
  // Every translation starts from empty facts and an empty error record. The state of an earlier
  // one goes first, so that its arena's region can be used again.
  state_.reset();
  // source_text returns a prefix, so its size is enough to cut the bytes in place. The cut comes
  // before the move, so that the offsets count in the text that is kept.
  bytes.resize(source_text(bytes).size());
  state_ = std::make_unique<State>(std::move(bytes));
  State& s = *state_;
  diagnostics_.clear();
  diagnostics_.set_enabled(options.warnings);
  screen_ = "\n--->SCAN";
  scan_ = scan(s.text, s.symbols, s.tokens);
  if (!scan_.ok()) {
    describe_lexical_error(scan_, s.text, diagnostics_);
    return Outcome::lexical_error;
  }

  screen_ += "\n--->PARSE";
  s.tree = parse(s.tokens, s.errors, s.arena);
  if (!s.tree) {
    report_syntax_error(s.errors, screen_);
    describe_syntax_error(s.errors, s.tokens, s.text, diagnostics_);
    return Outcome::syntax_error;
  }

  screen_ += "\n--->ASSERT";
  assert_decls(*s.tree, s.db);
  propagate_references(s.db);
  collect_referred(s.db);
  settle_standard_domains(s.db);

  s.model.emplace(s.db, s.symbols, s.arena);
  check_declarations(*s.tree, s.db, diagnostics_);
  // With no tokens there is no last one to read, and end()[-1] would lie before the array.
  check_passed_over(*s.tree, s.db, s.text, s.tokens.empty() ? kNoOffset : s.tokens.end()[-1].offset,
                    diagnostics_);
  check_c_names(*s.model, s.arena, diagnostics_);
  // Sorting comes before the flow pattern check, whose error has to stay behind the warnings.
  diagnostics_.sort_warnings();

  screen_ += "\n--->GEN C TYPES";
  // A bad flow pattern takes precedence over -Werror: the warnings are then not turned into
  // errors.
  if (!check_flow_patterns(s.db, diagnostics_)) return Outcome::bad_flow_pattern;
  if (options.werror && diagnostics_.warnings_as_errors()) return Outcome::warnings_as_errors;
  return Outcome::generated;
}

// Must follow a prepare that returned generated, since state and model are dereferenced unchecked.
// The output buffer comes from the arena, so each call takes another chunk that is released only
// with the state.
void Translation::generate(TextSink& sink) {
  State& s = *state_;
  Output out(sink, static_cast<char*>(s.arena.allocate_bytes(Output::kChunk, 64)));
  write_c_file(*s.model, out);
  emit<"\n">(out);  // the C file ends with a line break
  out.flush();
}

TranslateResult translate(std::string_view file_bytes, std::string_view c_name,
                          std::string_view source_path, const TranslateOptions& options) {
  Translation t;
  TranslateResult r;
  r.outcome = t.prepare(std::string(file_bytes), options);
  r.screen = t.screen();
  switch (r.outcome) {
    case Outcome::generated: {
      // Room for the C text of most inputs (two to three times the size of the source), so that
      // the text is not copied as it grows: 20 % less time for the 64 KB ALTS input.
      StringSink sink;
      sink.text().reserve(4 * file_bytes.size());
      t.generate(sink);
      r.c_text = std::move(sink.text());
      r.screen += '\n';
      r.screen += c_name;
      r.screen += " Generated";
      break;
    }
    case Outcome::syntax_error:
      r.screen += kParsingAborted;
      break;
    // These outcomes add nothing to the screen, and c_text stays empty.
    case Outcome::bad_flow_pattern:
    case Outcome::lexical_error:
    case Outcome::warnings_as_errors:
      break;
  }
  r.diagnostics = t.diagnostics();
  r.diagnostic = t.diagnostic(source_path);
  return r;
}

}  // namespace declgen
