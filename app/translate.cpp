#include "app/translate.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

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

// Everything one translation makes lives in its arena.
struct Translation::State {
  explicit State(std::size_t text_size) : arena(16 * text_size) {}
  Arena arena;
  Symbols symbols{&arena};
  Tokens tokens{&arena};
  ErrorRecord errors;
  std::optional<DeclSections> tree;
  FactDb db{symbols, arena};
  // The room for the file's bytes, followed by Tokens::kTextPadding bytes more; `used` once a
  // translation has begun.
  std::span<char> room;
  bool used = false;
  bool holds(std::string_view text) const {
    const std::less_equal<const char*> before;
    return room.data() != nullptr && before(room.data(), text.data()) &&
           before(text.data() + text.size(), room.data() + room.size());
  }
};

Translation::Translation() = default;
Translation::~Translation() = default;

bool Translation::has_report() const {
  return state_ != nullptr && state_->errors.has();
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

char* Translation::file_room(std::size_t size, std::size_t kept) {
  std::string old;
  if (kept != 0 && state_ != nullptr) old.assign(state_->room.data(), kept);
  // The state of an earlier translation goes first, so that its arena's region can be used again.
  state_.reset();
  state_ = std::make_unique<State>(size);
  State& s = *state_;
  char* room = static_cast<char*>(s.arena.allocate_bytes(size + Tokens::kTextPadding, 16));
  std::memcpy(room, old.data(), old.size());
  s.room = {room, size};
  return room;
}

Outcome Translation::prepare(std::string_view text) {
  // Every translation starts from empty facts and an empty error record: the state of an earlier
  // one is replaced, except for a room that has not been used yet.
  const bool in_room = state_ != nullptr && !state_->used && state_->holds(text);
  if (!in_room) {
    if (state_ != nullptr && state_->holds(text)) {
      text_.assign(text);
      text = text_;
    }
    state_.reset();
    state_ = std::make_unique<State>(text.size());
  }
  State& s = *state_;
  s.used = true;
  if (in_room) {
    // The rest of the room after the text ends it, and the padding follows.
    char* end = const_cast<char*>(text.data() + text.size());
    const char* padding_end = s.room.data() + s.room.size() + Tokens::kTextPadding;
    std::memset(end, 0, static_cast<std::size_t>(padding_end - end));
  }
  message_.clear();
  screen_ = "\n--->SCAN";
  if (!scan(text, s.symbols, s.tokens, in_room)) return Outcome::lexical_error;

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
  CGen gen(s.db, out);
  gen.gen_c_types();
  gen.gen_prototypes();
  out << '\n';
  out.flush();
}

TranslateResult translate(std::string_view file_bytes, std::string_view c_name) {
  Translation t;
  TranslateResult r;
  r.outcome = t.prepare(source_text(file_bytes));
  r.screen = t.screen();
  switch (r.outcome) {
    case Outcome::generated: {
      StringSink sink;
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
      r.message = t.message();
      break;
    case Outcome::lexical_error:
      break;
  }
  return r;
}

}  // namespace declgen
