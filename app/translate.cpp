#include "app/translate.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "front/diagnostic.h"
#include "front/errors.h"
#include "front/parser.h"
#include "front/scanner.h"
#include "gen/gen.h"
#include "store/assert.h"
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

std::string Translation::diagnostic(std::string_view path) const {
  if (state_ == nullptr) return {};
  if (!lexical_) {
    return declgen::diagnostic(path, state_->text, lexical_.offset,
                               lexical_message(lexical_.error));
  }
  const ErrorRecord& e = state_->errors;
  if (!e.has()) return {};
  return declgen::diagnostic(path, state_->text, e.offset(), syntax_message(e.message()));
}

namespace {

// Every flow pattern of a c or pascal predicate with a parameter list must give one flow, i or
// o, per parameter; the prototypes could not be written otherwise.
std::optional<std::string> check_flow_patterns(const FactDb& db) {
  for (const auto& p : db.cpreds()) {
    if (!has_prototypes(p.language) || !p.parms.has_parms) continue;
    const Names& domains = p.parms.names;
    for (const Flows& flows : p.flowpatterns) {
      const bool fits =
          flows.size() == domains.size() &&
          std::all_of(flows.begin(), flows.end(), [](Name f) { return f == "i" || f == "o"; });
      if (fits) continue;
      auto join = [](Names names) {
        std::string s;
        for (std::size_t i = 0; i < names.size(); ++i) {
          if (i != 0) s += ',';
          s += names[i];
        }
        return s;
      };
      return "flow pattern (" + join(flows) + ") does not fit predicate " + std::string(p.name) +
             "(" + join(domains) + ")";
    }
  }
  return std::nullopt;
}

}  // namespace

Outcome Translation::prepare(std::string text) {
  // Every translation starts from empty facts and an empty error record. The state of an earlier
  // one goes first, so that its arena's region can be used again.
  state_.reset();
  state_ = std::make_unique<State>(std::move(text));
  State& s = *state_;
  message_.clear();
  screen_ = "\n--->SCAN";
  lexical_ = scan(s.text, s.symbols, s.tokens);
  if (!lexical_) return Outcome::lexical_error;

  screen_ += "\n--->PARSE";
  s.tree = parse(s.tokens, s.errors, s.arena);
  if (!s.tree) {
    report_syntax_error(s.errors, screen_);
    return Outcome::syntax_error;
  }

  screen_ += "\n--->ASSERT";
  assert_decls(*s.tree, s.db);
  propagate_references(s.db);
  collect_referred(s.db);
  settle_standard_domains(s.db);

  screen_ += "\n--->GEN C TYPES";
  if (auto bad = check_flow_patterns(s.db)) {
    message_ = std::move(*bad);
    return Outcome::bad_flow_pattern;
  }
  return Outcome::generated;
}

void Translation::generate(TextSink& sink) {
  State& s = *state_;
  Output out(sink, static_cast<char*>(s.arena.allocate_bytes(Output::kChunk, 64)));
  CGen gen(s.db, out, s.arena);
  gen.gen_c_types();
  gen.gen_prototypes();
  out << '\n';
  out.flush();
}

TranslateResult translate(std::string_view file_bytes, std::string_view c_name,
                          std::string_view source_path) {
  Translation t;
  TranslateResult r;
  r.outcome = t.prepare(std::string(source_text(file_bytes)));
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
      r.diagnostic = t.diagnostic(source_path);
      break;
    case Outcome::bad_flow_pattern:
      r.message = t.message();
      break;
    case Outcome::lexical_error:
      r.diagnostic = t.diagnostic(source_path);
      break;
  }
  return r;
}

}  // namespace declgen
