#include "app/translate.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "front/diagnostic.h"
#include "front/errors.h"
#include "front/parser.h"
#include "front/scanner.h"
#include "gen/checks.h"
#include "gen/emit.h"
#include "gen/gen.h"
#include "store/assert.h"
#include "store/checks.h"
#include "store/facts.h"

namespace declgen {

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
  explicit State(std::string source) : text(std::move(source)), arena(16 * text.size()) {}
  std::string text;
  Arena arena;
  Symbols symbols{arena};
  Tokens tokens{&arena};
  ErrorRecord errors;
  std::optional<DeclSections> tree;
  DomainUses domain_uses{&arena};
  FactDb db{symbols, arena};
};

Translation::Translation() = default;
Translation::~Translation() = default;

bool Translation::has_report() const {
  return state_ != nullptr && state_->errors.has();
}

const ErrorRecord& Translation::syntax_error() const {
  static const ErrorRecord kEmpty;
  return state_ != nullptr ? state_->errors : kEmpty;
}

std::string_view Translation::text() const {
  return state_ != nullptr ? std::string_view(state_->text) : std::string_view();
}

std::string Translation::diagnostic(std::string_view path, std::size_t repeat_limit) const {
  return render(path, text(), diagnostics_, repeat_limit);
}

namespace {

std::string joined(Names names) {
  std::string s;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) s += ',';
    s += names[i].text();
  }
  return s;
}

// Every flow pattern of a c or pascal predicate with a parameter list must give one flow, i or
// o, per parameter; the prototypes could not be written otherwise. The first that does not is
// the error, at the "(" that opens it.
bool check_flow_patterns(const FactDb& db, Diagnostics& diagnostics) {
  for (const auto& p : db.cpreds()) {
    if (!has_prototypes(p.language) || !p.parms.has_parms) continue;
    const Names& domains = p.parms.names;
    for (const FlowPattern& pattern : p.flowpatterns) {
      const Flows& flows = pattern.flows;
      const bool fits = flows.size() == domains.size() &&
                        std::all_of(flows.begin(), flows.end(),
                                    [](const Ident& f) { return f == "i" || f == "o"; });
      if (fits) continue;
      diagnostics.error(pattern.offset,
                        "flow pattern (" + joined(flows) + ") does not fit predicate " +
                            std::string(p.name.text()) + "(" + joined(domains) + ")");
      return false;
    }
  }
  return true;
}

}  // namespace

Outcome Translation::prepare(std::string bytes, const TranslateOptions& options) {
  // Every translation starts from empty facts and an empty error record. The state of an earlier
  // one goes first, so that its arena's region can be used again.
  state_.reset();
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
  s.tree = parse(s.tokens, s.errors, s.arena, &s.domain_uses);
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

  check_declarations(*s.tree, s.domain_uses, s.db, diagnostics_);
  check_passed_over(*s.tree, s.db, s.text, s.tokens.empty() ? kNoOffset : s.tokens.end()[-1].offset,
                    diagnostics_);
  check_c_names(s.db, s.arena, diagnostics_);
  diagnostics_.sort_warnings();

  screen_ += "\n--->GEN C TYPES";
  if (!check_flow_patterns(s.db, diagnostics_)) return Outcome::bad_flow_pattern;
  if (options.werror && diagnostics_.warnings_as_errors()) return Outcome::warnings_as_errors;
  return Outcome::generated;
}

void Translation::generate(TextSink& sink) {
  State& s = *state_;
  Output out(sink, static_cast<char*>(s.arena.allocate_bytes(Output::kChunk, 64)));
  CGen gen(s.db, out, s.arena);
  gen.gen_c_types();
  gen.gen_prototypes();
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
