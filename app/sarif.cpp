/*
 * Collects diagnostics and writes them as one SARIF 2.1.0 JSON document. The constructor fills the
 * rule list, add turns the diagnostics of one translated file into results, notify records
 * failures of the run itself, and text assembles the document without changing the log. Results
 * refer to rules and files by position, so the rules are complete before the first add, and the
 * lists in State are appended to, not reordered.
 */
#include "app/sarif.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <vector>

#include "base/cp437.h"
#include "front/diagnostic.h"
#include "front/warnings.h"

namespace declgen {
namespace {

using nlohmann::ordered_json;

// The errors, each a rule of its own beside the warnings'.
struct ErrorRule {
  std::string_view id;
  std::string_view help;
};
// An id returned by error_rule must be listed here, since rule_index answers 0, the first rule,
// for an id it does not find.
constexpr ErrorRule kErrorRules[] = {
    {"syntax-error", "the declarations do not follow the grammar"},
    {"identifier-too-long", "an identifier longer than 250 characters"},
    {"string-too-long", "a string longer than 64 characters"},
    {"string-not-closed", "a string not closed on its line"},
    {"comment-not-closed", "a block comment not closed"},
    {"flow-pattern-mismatch", "a flow pattern that does not give one flow per parameter"},
};

// Used for a diagnostic that names no warning: the outcome of the whole translation picks the
// rule, and for a lexical error the scan result tells which one.
std::string_view error_rule(const Translation& t, Outcome outcome) {
  if (outcome == Outcome::lexical_error) {
    switch (t.scan_result().error) {
      case LexError::identifier_too_long:
        return "identifier-too-long";
      case LexError::string_too_long:
        return "string-too-long";
      case LexError::string_not_closed:
        return "string-not-closed";
      case LexError::comment_not_closed:
      case LexError::none:
        return "comment-not-closed";
    }
  }
  if (outcome == Outcome::bad_flow_pattern) return "flow-pattern-mismatch";
  return "syntax-error";
}

// The bytes a URI takes as they are (RFC 3986's unreserved ones, and the path's "/").
bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == '~' || c == '/';
}

}  // namespace

// Escapes byte by byte, so "a b" becomes "a%20b" and a multi-byte character gives one escape per
// byte. A colon is escaped too, which keeps a relative path from reading as a URI scheme.
std::string uri_of_path(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    // Where char is signed, a byte above 127 would be negative and the shift would index before
    // kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

struct SarifLog::State {
  ordered_json rules = ordered_json::array();
  std::vector<std::string> artifacts;  // the paths, as opened
  ordered_json results = ordered_json::array();
  ordered_json notifications = ordered_json::array();

  std::size_t rule_index(std::string_view id) const {
    for (std::size_t i = 0; i < rules.size(); ++i) {
      if (rules[i]["id"].get_ref<const std::string&>() == id) return i;
    }
    return 0;
  }
  // A file named twice shares one entry. Paths are compared as text, so "A.PRO" and "./A.PRO" are
  // two.
  std::size_t artifact_index(std::string_view path) {
    for (std::size_t i = 0; i < artifacts.size(); ++i) {
      if (artifacts[i] == path) return i;
    }
    artifacts.emplace_back(path);
    return artifacts.size() - 1;
  }
};

namespace {

// An artifact location: a relative path under %SRCROOT%, the directory declgen ran in; an
// absolute one as a file URI.
ordered_json artifact_location(std::string_view path, std::size_t index) {
  ordered_json location;
  if (!path.empty() && path.front() == '/') {
    location["uri"] = "file://" + uri_of_path(path);
  } else {
    location["uri"] = uri_of_path(path);
    location["uriBaseId"] = "%SRCROOT%";
  }
  location["index"] = index;
  return location;
}

ordered_json physical_location(std::string_view path, std::size_t index, const Translation& t,
                               std::uint32_t offset) {
  const LineColumn at = line_column(t.text(), offset);
  const std::size_t length = t.token_length(offset);
  ordered_json region;
  region["startLine"] = at.line;
  region["startColumn"] = at.column;
  region["endLine"] = at.line;
  // SARIF's end column is the one after the last character: a token of 3 characters at column 5
  // ends at 8.
  region["endColumn"] = at.column + length;
  ordered_json physical;
  physical["artifactLocation"] = artifact_location(path, index);
  physical["region"] = region;
  return physical;
}

ordered_json message(std::string_view text) {
  ordered_json m;
  // nlohmann's dump throws on a string that is not valid UTF-8, so text is converted before it
  // enters the log.
  m["text"] = to_utf8(text);
  return m;
}

}  // namespace

SarifLog::SarifLog() : state_(std::make_unique<State>()) {
  // Warnings come first, then errors; this order fixes the ruleIndex of the results. A warning
  // that is off by default is listed too, with "enabled" false.
  for (const WarningInfo& w : warning_table()) {
    ordered_json rule;
    rule["id"] = w.name;
    rule["shortDescription"] = message(w.help);
    rule["defaultConfiguration"] = {{"enabled", w.on_by_default}, {"level", "warning"}};
    state_->rules.push_back(rule);
  }
  for (const ErrorRule& e : kErrorRules) {
    ordered_json rule;
    rule["id"] = e.id;
    rule["shortDescription"] = message(e.help);
    rule["defaultConfiguration"] = {{"level", "error"}};
    state_->rules.push_back(rule);
  }
}

// Defined here because State is a complete type only in this file, and the unique_ptr needs that
// to delete it.
SarifLog::~SarifLog() = default;

// Results of several calls pile up in call order. A file without diagnostics still gets its
// artifact entry.
void SarifLog::add(std::string_view path, const Translation& t, Outcome outcome,
                   std::size_t repeat_limit) {
  const std::size_t artifact = state_->artifact_index(path);
  const Diagnostics& list = t.diagnostics();
  const std::size_t first_result = state_->results.size();
  // Points at the last element of results. A push_back there may move the elements, so the pointer
  // is set anew right after it; a note appends inside the result and leaves the pointer valid.
  ordered_json* result = nullptr;
  // A note belongs to the result before it.
  const auto note = [&](std::uint32_t offset, std::string_view text_of_note) {
    if (result == nullptr) return;
    ordered_json related;
    // The size before the append serves as the id, so the notes of one result count 0, 1, 2.
    related["id"] = (*result)["relatedLocations"].size();
    related["physicalLocation"] = physical_location(path, artifact, t, offset);
    related["message"] = message(text_of_note);
    (*result)["relatedLocations"].push_back(related);
  };
  for_each_shown(list, repeat_limit, [&](const Diagnostic& d, std::uint32_t more) {
    if (d.severity == Severity::note) {
      note(d.offset, d.message);
      // The note that sums up the rest of a warning about one subject.
      if (more != 0 && result != nullptr) (*result)["properties"]["repeatsNotShown"] = more;
    } else {
      // The rule comes from the warning and the level from the severity, so a diagnostic that
      // names a warning keeps its rule even when it is given as an error.
      const std::string id(d.warning != Warning::none ? info(d.warning).name
                                                      : error_rule(t, outcome));
      ordered_json r;
      r["ruleId"] = id;
      r["ruleIndex"] = state_->rule_index(id);
      r["level"] = d.severity == Severity::error ? "error" : "warning";
      r["message"] = message(d.message);
      // The outer braces are the array's list, the middle ones its single object, the inner ones
      // that object's key and value.
      r["locations"] = ordered_json::array(
          {{{"physicalLocation", physical_location(path, artifact, t, d.offset)}}});
      r["relatedLocations"] = ordered_json::array();
      state_->results.push_back(std::move(r));
      result = &state_->results.back();
    }
  });
  // No empty lists, in the results of this file.
  for (std::size_t i = first_result; i < state_->results.size(); ++i) {
    ordered_json& r = state_->results[i];
    if (r.contains("relatedLocations") && r["relatedLocations"].empty()) {
      r.erase("relatedLocations");
    }
  }
}

// For failures of the run, not errors in a source: a single call makes text() report
// executionSuccessful as false.
void SarifLog::notify(std::string_view text) {
  ordered_json n;
  n["level"] = "error";
  n["message"] = message(text);
  state_->notifications.push_back(n);
}

std::string SarifLog::text(int exit_code, std::string_view directory) const {
  ordered_json driver;
  driver["name"] = "declgen";
  driver["version"] = DECLGEN_VERSION;
  driver["semanticVersion"] = DECLGEN_VERSION;
  // (The manual page: the tool has no site of its own.)
  driver["informationUri"] = "man:declgen(1)";
  driver["rules"] = state_->rules;
  ordered_json invocation;
  // Independent of exit_code: a source error that ends with status 1 and no notification is still
  // a successful execution.
  invocation["executionSuccessful"] = state_->notifications.empty();
  invocation["exitCode"] = exit_code;
  if (!state_->notifications.empty()) {
    invocation["toolExecutionNotifications"] = state_->notifications;
  }
  ordered_json artifacts = ordered_json::array();
  for (const std::string& path : state_->artifacts) {
    ordered_json artifact;
    // The 0 is a dummy: the helper sets an index in any case, and it is erased because the entry's
    // place in the list is its index.
    ordered_json location = artifact_location(path, 0);
    location.erase("index");
    artifact["location"] = location;
    // Each byte is one character of code page 437: a column counts bytes.
    artifact["encoding"] = "IBM437";
    artifacts.push_back(artifact);
  }
  ordered_json run;
  run["tool"] = {{"driver", driver}};
  run["invocations"] = ordered_json::array({invocation});
  std::string root = "file://" + uri_of_path(directory);
  if (root.back() != '/') root += '/';
  run["originalUriBaseIds"] = {{"%SRCROOT%", {{"uri", root}}}};
  run["artifacts"] = artifacts;
  run["results"] = state_->results;
  // A byte of code page 437 decodes to one code point, so columns counted in bytes hold as code
  // point columns.
  run["columnKind"] = "unicodeCodePoints";
  ordered_json log;
  log["$schema"] = "https://json.schemastore.org/sarif-2.1.0.json";
  log["version"] = "2.1.0";
  log["runs"] = ordered_json::array({run});
  return log.dump(2) + "\n";
}

}  // namespace declgen
