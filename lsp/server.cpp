/*
 * Answers a language client, one message at a time. handle parses a message and passes it to
 * request, which responds, or to notification, which does not but may publish diagnostics or log.
 * The handlers find the open document by its URI, have its translation made again if it was let
 * go, turn the position into a byte offset and search the document's occurrences. Failures are
 * thrown as ProtocolError and become an error response or a log line. initialize must come first,
 * since it fixes the encoding and the warnings that documents opened later use.
 */
#include "lsp/server.h"

#include <malloc.h>

#include <algorithm>
#include <set>
#include <utility>

#include "base/arena.h"
#include "base/ascii.h"
#include "front/scanner.h"
#include "front/standard.h"
#include "front/token.h"
#include "front/warnings.h"
#include "lsp/c_side.h"
#include "lsp/cp437.h"

namespace declgen::lsp {

namespace {

// A request that cannot be answered: the error response it gets.
struct ProtocolError {
  int code;
  std::string message;
};

// request turns what is thrown here into an error response and notification into a log line, so
// call it just from code that runs under one of the two.
[[noreturn]] void fail(int code, std::string message) {
  throw ProtocolError{code, std::move(message)};
}

// The reference points into `object`, which must outlive it. Unlike with path, a missing member
// ends the handling of the message.
const json& member(const json& object, const char* key) {
  if (!object.is_object()) fail(error_code::invalid_params, "the parameters are not an object");
  const auto it = object.find(key);
  if (it == object.end()) fail(error_code::invalid_params, std::string("no ") + key);
  return *it;
}

std::string string_member(const json& object, const char* key) {
  const json& v = member(object, key);
  if (!v.is_string()) fail(error_code::invalid_params, std::string(key) + " is not a string");
  return v.get<std::string>();
}

std::uint32_t uint_member(const json& object, const char* key) {
  const json& v = member(object, key);
  if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<std::int64_t>() >= 0)) {
    fail(error_code::invalid_params, std::string(key) + " is not a non-negative integer");
  }
  // Clamped, so that 4294967296 becomes the largest line or character and not 0; TextMap::offset
  // then takes it for the end.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(), 0xFFFFFFFFu));
}

Position position_member(const json& params) {
  const json& p = member(params, "position");
  return {uint_member(p, "line"), uint_member(p, "character")};
}

std::string uri_of(const json& params) {
  return string_member(member(params, "textDocument"), "uri");
}

bool offers(const json& list, std::string_view value) {
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(),
                     [&](const json& v) { return v.is_string() && v.get<std::string>() == value; });
}

// A path of members, null where one is missing.
const json& path(const json& j, std::initializer_list<const char*> keys) {
  // Static, so that the reference returned for a missing member stays valid. Callers cannot tell a
  // missing member from an explicit null.
  static const json kNull;
  const json* at = &j;
  for (const char* k : keys) {
    if (!at->is_object()) return kNull;
    const auto it = at->find(k);
    if (it == at->end()) return kNull;
    at = &*it;
  }
  return *at;
}

int severity_of(Severity s) {
  // The protocol's numbers for error, warning and information; a note is sent as information.
  return s == Severity::error ? 1 : s == Severity::warning ? 2 : 3;
}

std::string code_point_text(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  // At least four digits: 0x20AC keeps the shift at 12, while 0x1F600 raises it to 16 and gives
  // five.
  int shift = 12;
  while (shift < 20 && (c >> (shift + 4)) != 0) shift += 4;
  for (; shift >= 0; shift -= 4) hex += kHex[(c >> shift) & 0xF];
  return "U+" + hex;
}

// Names of the section keywords, as completion offers them.
constexpr std::string_view kSectionWords[] = {
    "domains", "predicates", "database", "global domains", "global predicates", "global database"};

std::string section_title(const SectionSpan& s) {
  std::string t = s.global ? "global " : "";
  switch (s.section->kind) {
    case DeclSection::domdecl:
      return t + "domains";
    case DeclSection::globpreddecl:
    case DeclSection::preddecl:
      return t + "predicates";
    case DeclSection::dbadecl1:
      return t + "database - " + std::string(s.section->dbname.text());
    case DeclSection::dbadecl:
      return t + "database";
  }
  return t;
}

bool is_domain(const Occurrence& o) {
  return o.role == Occurrence::domain_declared || o.role == Occurrence::domain_used;
}

// The source text of the predicate declaration `o` stands in.
std::string predicate_text(const Occurrence& o) {
  // `declaration` has no type of its own, so the section's kind picks the cast. Call this just for
  // an occurrence with the predicate role; elsewhere the pointer may be to something else.
  return o.section->kind == DeclSection::globpreddecl
             ? declaration_text(*static_cast<const GlobPred*>(o.declaration))
             : declaration_text(*static_cast<const PredDef*>(o.declaration));
}

bool is_name_byte(unsigned char c) {
  // Every byte from 0x80 up counts as part of a name, which is why the parameter is unsigned: a
  // signed char would be negative there.
  return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') ||
         (to_lower(static_cast<char>(c)) >= 'a' && to_lower(static_cast<char>(c)) <= 'z');
}

}  // namespace

Server::Server(std::function<void(const std::string&)> send, std::string version)
    : send_(std::move(send)), version_(std::move(version)) {}

void Server::send(const json& message) {
  // Everything put in has been made UTF-8; a byte that still is not would make dump throw.
  send_(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Server::respond(const json& id, json result) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void Server::respond_error(const json& id, int code, std::string_view message) {
  send({{"jsonrpc", "2.0"},
        {"id", id},
        {"error", {{"code", code}, {"message", std::string(message)}}}});
}

void Server::log(int type, std::string_view message) {
  send({{"jsonrpc", "2.0"},
        {"method", "window/logMessage"},
        {"params", {{"type", type}, {"message", std::string(message)}}}});
}

void Server::framing_problem(std::string_view what) {
  // A broken frame has no id to answer, so the client hears of it as a log message.
  log(1, "declgen-lsp: " + std::string(what));
}

void Server::handle(std::string_view body) {
  const json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    respond_error(nullptr, error_code::parse_error, "the message is not JSON");
    return;
  }
  if (!message.is_object()) {
    respond_error(nullptr, error_code::invalid_request, "the message is not a JSON object");
    return;
  }
  const auto id = message.find("id");
  const bool is_request = id != message.end();
  if (is_request && !id->is_number_integer() && !id->is_string()) {
    respond_error(nullptr, error_code::invalid_request, "the id is neither a number nor a string");
    return;
  }
  const auto method = message.find("method");
  if (method == message.end() || !method->is_string()) {
    // A response: the server sends no requests, so there is nothing it could answer.
    if (message.contains("result") || message.contains("error")) return;
    if (is_request) {
      respond_error(*id, error_code::invalid_request, "the message has no method");
    } else {
      log(1, "declgen-lsp: a message without method and id was dropped");
    }
    return;
  }
  const auto params_it = message.find("params");
  // Missing parameters become an empty object, so a handler that needs a member reports its
  // absence in the usual way.
  const json params = params_it == message.end() ? json::object() : *params_it;
  const std::string name = method->get<std::string>();
  if (is_request) {
    request(*id, name, params);
  } else {
    notification(name, params);
  }
  // This comes last, because the handlers hold references to the translation and to occurrences
  // made from it.
  keep_translations();
}

// Lets go of the least recently used translations beyond kKeptTranslations. The documents stay
// open with their text, and document or publish has the translation made again when it is needed.
void Server::keep_translations() {
  std::vector<Document*> kept;
  for (auto& [uri, doc] : documents_) {
    if (doc->translated()) kept.push_back(doc.get());
  }
  if (kept.size() <= kKeptTranslations) return;
  std::sort(kept.begin(), kept.end(),
            [](const Document* a, const Document* b) { return a->last_used > b->last_used; });
  for (std::size_t i = kKeptTranslations; i < kept.size(); ++i) kept[i]->release_translation();
#ifdef __GLIBC__
  // What a translation let go of lies between the texts that stay; without this the allocator
  // keeps those pages, and a long session holds the memory of every translation it ever made.
  malloc_trim(0);
#endif
}

// A handler finishes before respond is called, so one that throws gets the error response and no
// result.
void Server::request(const json& id, const std::string& method, const json& params) {
  using Handler = json (Server::*)(const json&);
  static const std::map<std::string_view, Handler> kHandlers = {
      {"textDocument/hover", &Server::hover},
      {"textDocument/definition", &Server::definition},
      {"textDocument/references", &Server::references},
      {"textDocument/documentSymbol", &Server::document_symbols},
      {"textDocument/completion", &Server::completion},
      {"textDocument/prepareRename", &Server::prepare_rename},
      {"textDocument/rename", &Server::rename},
  };
  try {
    if (method == "initialize") {
      // initialized_ is set near the end of initialize, so a client whose first try was refused
      // may send it again.
      if (initialized_) fail(error_code::invalid_request, "initialize came twice");
      respond(id, initialize(params));
      return;
    }
    if (!initialized_) fail(error_code::server_not_initialized, "initialize has not come yet");
    if (shutdown_) fail(error_code::invalid_request, "the server has been shut down");
    if (method == "shutdown") {
      // From here on other requests are refused and notifications except exit are dropped, so the
      // documents are not needed any more.
      shutdown_ = true;
      documents_.clear();
      respond(id, nullptr);
      return;
    }
    const auto it = kHandlers.find(method);
    if (it == kHandlers.end()) fail(error_code::method_not_found, "no method " + method);
    respond(id, (this->*(it->second))(params));
  } catch (const ProtocolError& e) {
    respond_error(id, e.code, e.message);
  } catch (const json::exception& e) {
    // This handler must stand before the one for std::exception, from which the JSON library's
    // exceptions derive; otherwise wrongly typed parameters would be reported as internal errors.
    respond_error(id, error_code::invalid_params, e.what());
  } catch (const std::exception& e) {
    respond_error(id, error_code::internal_error, e.what());
  }
}

void Server::notification(const std::string& method, const json& params) {
  // Ahead of the state check, so that a client can end the server before initialize or after
  // shutdown.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  if (!initialized_ || shutdown_) return;  // dropped, as the protocol says
  try {
    if (method == "textDocument/didOpen") {
      did_open(params);
    } else if (method == "textDocument/didChange") {
      did_change(params);
    } else if (method == "textDocument/didClose") {
      did_close(params);
    }
    // Others (initialized, didSave, $/cancelRequest, $/setTrace ...) need nothing: every
    // request is answered before the next message is read.
  } catch (const ProtocolError& e) {
    // A notification has no id and gets no response, so the log is where the client can learn of
    // the failure.
    log(1, "declgen-lsp: " + method + " dropped: " + e.message);
  } catch (const std::exception& e) {
    log(1, "declgen-lsp: " + method + " dropped: " + e.what());
  }
}

json Server::initialize(const json& params) {
  if (!params.is_object()) fail(error_code::invalid_params, "the parameters are not an object");
  // UTF-8 is taken when offered; UTF-16 is the protocol's default, which a client that names no
  // encodings expects.
  encoding_ = offers(path(params, {"capabilities", "general", "positionEncodings"}), "utf-8")
                  ? Encoding::utf8
                  : Encoding::utf16;
  markdown_ =
      offers(path(params, {"capabilities", "textDocument", "hover", "contentFormat"}), "markdown");
  related_information_ = path(params, {"capabilities", "textDocument", "publishDiagnostics",
                                       "relatedInformation"}) == true;
  // The warnings, as declgen's -Wname and -Wno-name choose them: "no-c-name", "c++-compat".
  const json& warnings = path(params, {"initializationOptions", "warnings"});
  if (warnings.is_array()) {
    for (const json& w : warnings) {
      std::string_view name;
      if (w.is_string()) name = w.get_ref<const std::string&>();
      // `no-c-name` gives on = false and the name `c-name`. Entries apply in order, so the later
      // of two about one warning wins.
      const bool on = name.substr(0, 3) != "no-";
      if (!on) name.remove_prefix(3);
      if (const auto found = find_warning(name)) {
        options_.warnings.set(*found, on);
      } else {
        log(2, "declgen-lsp: no warning " + w.dump() + " in initializationOptions.warnings");
      }
    }
  }
  // Notifications other than exit are dropped until this is set, so no document is opened before
  // the encoding and the warnings are settled.
  initialized_ = true;
  return {{"capabilities",
           {{"positionEncoding", encoding_ == Encoding::utf8 ? "utf-8" : "utf-16"},
            {"textDocumentSync", {{"openClose", true}, {"change", 1}}},
            {"hoverProvider", true},
            {"definitionProvider", true},
            {"referencesProvider", true},
            {"documentSymbolProvider", true},
            {"completionProvider", json::object()},
            {"renameProvider", {{"prepareProvider", true}}}}},
          {"serverInfo", {{"name", "declgen-lsp"}, {"version", version_}}}};
}

// Does not bring back a released translation, which did_change would replace at once.
Document& Server::open_document(const json& params) {
  const std::string uri = uri_of(params);
  const auto it = documents_.find(uri);
  if (it == documents_.end()) fail(error_code::invalid_params, "the document is not open: " + uri);
  return *it->second;
}

Document& Server::document(const json& params) {
  Document& doc = open_document(params);
  // The translation may be read just while it is there, and keep_translations may have released it
  // after an earlier message.
  doc.ensure_translated();
  touch(doc);
  return doc;
}

std::pair<Document*, std::uint32_t> Server::at(const json& params) {
  Document& doc = document(params);
  return {&doc, doc.map().offset(position_member(params))};
}

json Server::range(const Document& doc, std::uint32_t offset, std::uint32_t length) const {
  const Position a = doc.map().position(offset);
  // In this order position can go on counting from the first answer when both ends are on one
  // line.
  const Position b = doc.map().position(offset + length);
  return {{"start", {{"line", a.line}, {"character", a.character}}},
          {"end", {{"line", b.line}, {"character", b.character}}}};
}

json Server::location(const Document& doc, std::uint32_t offset, std::uint32_t length) const {
  return {{"uri", doc.uri()}, {"range", range(doc, offset, length)}};
}

void Server::did_open(const json& params) {
  const json& item = member(params, "textDocument");
  const std::string uri = string_member(item, "uri");
  const std::string text = string_member(item, "text");
  const json& v = path(item, {"version"});
  const std::int64_t version = v.is_number_integer() ? v.get<std::int64_t>() : 0;
  // The members are read before the slot is made, so that a missing one leaves no empty entry in
  // the map. A URI already open gets a new document in place of the old.
  auto& slot = documents_[uri];
  slot = std::make_unique<Document>(uri, version, text, encoding_, options_);
  publish(*slot);
}

void Server::did_change(const json& params) {
  Document& doc = open_document(params);
  const json& changes = member(params, "contentChanges");
  if (!changes.is_array()) fail(error_code::invalid_params, "contentChanges is not an array");
  const json& v = path(params, {"textDocument", "version"});
  const std::int64_t version = v.is_number_integer() ? v.get<std::int64_t>() : doc.version();
  // The server asks for whole texts; a change with a range is applied to the text all the same.
  std::optional<std::string> text;
  for (const json& change : changes) {
    std::string piece = string_member(change, "text");
    const json& r = path(change, {"range"});
    if (r.is_null()) {
      text = std::move(piece);
      continue;
    }
    // A range refers to the text as the changes before it left it, so the pending text goes into
    // the document first, untranslated because another text follows.
    if (text) doc.update(version, *text, false);
    const std::uint32_t from = doc.map().offset(
        {uint_member(member(r, "start"), "line"), uint_member(member(r, "start"), "character")});
    // An end before the start is raised to it, which makes the change a plain insertion.
    const std::uint32_t to =
        std::max(from, doc.map().offset({uint_member(member(r, "end"), "line"),
                                         uint_member(member(r, "end"), "character")}));
    // With `abc`, the range from 1 to 2 and the piece `X`, this gives `a` + `X` + `c`. utf8 gives
    // back the characters the code page lacks, which bytes() could not.
    text = doc.utf8(0, from) + piece + doc.utf8(to, doc.map().size());
  }
  // An empty list of changes leaves the text and the version alone and just publishes again.
  if (text) doc.update(version, *text);
  publish(doc);
}

void Server::did_close(const json& params) {
  const std::string uri = uri_of(params);
  const auto it = documents_.find(uri);
  if (it == documents_.end()) fail(error_code::invalid_params, "the document is not open: " + uri);
  documents_.erase(it);
  // An empty list makes the client drop the diagnostics it still shows for the file.
  send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
}

// Sends the complete list, since a publish replaces the one before it for the same URI. Characters
// the code page lacks come first, then either the size error or the translator's diagnostics.
void Server::publish(Document& doc) {
  doc.ensure_translated();
  touch(doc);
  json list = json::array();
  const auto diagnostic = [&](std::uint32_t offset, std::uint32_t length, int severity,
                              std::string message) {
    json d = {{"range", range(doc, offset, length)},
              {"severity", severity},
              {"source", "declgen"},
              {"message", std::move(message)}};
    return d;
  };
  for (const Unmappable& u : doc.map().unmappable()) {
    std::string c;
    append_utf8(c, u.code_point);
    list.push_back(diagnostic(u.offset, 1, 1,
                              "'" + c + "' (" + code_point_text(u.code_point) +
                                  ") is not in code page 437, the character set declgen reads"));
  }
  if (doc.too_large()) {
    list.push_back(diagnostic(0, 1, 1,
                              "the file has " + std::to_string(doc.map().size()) +
                                  " bytes: declgen reads files shorter than " +
                                  std::to_string(kMaxSourceBytes) + " bytes"));
  } else {
    // As declgen shows them: of one warning about one name, the first few, and a note for the
    // rest. A note belongs to the warning before it.
    const Diagnostics& all = doc.translation().diagnostics();
    std::vector<Diagnostic> shown;
    for_each_shown(all, kRepeatLimit,
                   [&](const Diagnostic& d, std::uint32_t) { shown.push_back(d); });
    // An index into `list`, not into `shown`: the list may already hold unmappable characters. A
    // kept reference would not do, as emplace_back can move the elements.
    std::optional<std::size_t> owner_at;
    for (const Diagnostic& d : shown) {
      const std::uint32_t length = doc.token_length(d.offset);
      std::string message = to_utf8(d.message);
      // A note with no warning or error before it falls through and is listed by itself.
      if (d.severity == Severity::note && owner_at) {
        json& owner = list[*owner_at];
        if (related_information_) {
          owner["relatedInformation"].push_back(
              {{"location", location(doc, d.offset, length)}, {"message", message}});
        } else {
          const Position p = doc.map().position(d.offset);
          owner["message"] = owner["message"].get<std::string>() + "\n" +
                             std::to_string(p.line + 1) + ":" + std::to_string(p.character + 1) +
                             ": note: " + message;
        }
        continue;
      }
      if (d.severity != Severity::note) owner_at = list.size();
      json& added = list.emplace_back(
          diagnostic(d.offset, length, severity_of(d.severity), std::move(message)));
      // The warning's name, as -Wname and -Wno-name of declgen take it.
      if (d.warning != Warning::none) added["code"] = std::string(info(d.warning).name);
    }
  }
  send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", doc.uri()}, {"version", doc.version()}, {"diagnostics", list}}}});
}

namespace {

// Hover text, in Markdown or plain text.
class HoverText {
 public:
  explicit HoverText(bool markdown) : markdown_(markdown) {}
  void line(std::string_view s) {
    // The text so far ends in a newline, so this one makes a blank line, which Markdown needs for
    // a new paragraph: calls with a and b give `a\n\nb\n`.
    if (!text_.empty()) text_ += '\n';
    text_ += s;
    text_ += '\n';
  }
  void code(std::string_view language, std::string_view body) {
    if (markdown_) {
      text_ += "```";
      text_ += language;
      text_ += '\n';
    }
    text_ += body;
    if (!body.empty() && body.back() != '\n') text_ += '\n';
    if (markdown_) text_ += "```\n";
  }
  std::string quoted(std::string_view name) const {
    const char mark = markdown_ ? '`' : '\'';
    std::string s(1, mark);
    s += name;
    s += mark;
    return s;
  }
  const std::string& text() const { return text_; }

 private:
  bool markdown_;
  std::string text_;
};

}  // namespace

// Shows the declarations of the name in the source's words and, where some applies, the C that
// goes with them. A functor gets just the domain declaration it stands in. The text is gathered in
// the source's bytes and made UTF-8 once, at the end.
json Server::hover(const json& params) {
  const auto [doc_at, offset] = at(params);
  Document* const doc = doc_at;
  const Occurrence* o = doc->occurrence_at(offset);
  if (o == nullptr) return nullptr;
  HoverText h(markdown_);
  const std::string_view name = o->name.text();
  const std::string& c_name = doc->c_name();
  const bool has_c = !doc->c_text().empty();
  const auto c_part = [&](CSide::Kind kind, std::string_view empty_reason) {
    // There are three answers: no C file at all, a C file without this name, or the declarations
    // themselves. `empty_reason` is for the second.
    if (!has_c) {
      h.line("No " + c_name + " while the file has an error.");
      return;
    }
    const std::string c = c_declarations(*doc, {kind, name});
    if (c.empty()) {
      h.line(std::string(empty_reason));
      return;
    }
    h.line("In " + c_name + ":");
    h.code("c", c);
  };
  if (is_domain(*o)) {
    std::vector<std::string> declarations;
    for (const Occurrence& x : doc->occurrences()) {
      if (x.role != Occurrence::domain_declared || x.name != o->name) continue;
      // For the name of a database section `declaration` is the section itself; the cast to DomDef
      // below would read the wrong type.
      if (x.section->kind == DeclSection::dbadecl1 && x.declaration == x.section) {
        declarations.push_back("database - " + std::string(name));
      } else {
        declarations.push_back(declaration_text(*static_cast<const DomDef*>(x.declaration)));
      }
    }
    const StandardDomain* standard = find_standard(name);
    // A declaration in the file comes before the standard domain of the same name.
    if (declarations.empty() && standard != nullptr) {
      h.line("standard domain " + h.quoted(name));
      if (!standard->c_type.empty()) {
        h.line("C type " + h.quoted(to_upper(name)) + ":");
        h.code("c", "#define " + to_upper(name) + " " + std::string(standard->c_type));
        if (standard->macro == StandardDomain::when_referred) {
          h.line(c_name + " defines it when a c or pascal predicate reaches it.");
        }
      } else {
        c_part(CSide::domain, c_name + " declares it when a c or pascal predicate reaches it.");
      }
    } else if (declarations.empty()) {
      h.line("domain " + h.quoted(name) + ", declared nowhere");
    } else {
      h.line("domain " + h.quoted(name));
      std::string decl;
      for (const std::string& d : declarations) decl += d + "\n";
      h.code("prolog", decl);
      c_part(CSide::domain,
             c_name + " declares nothing for it: no c or pascal predicate reaches it.");
    }
  } else if (o->role == Occurrence::functor) {
    h.line("functor " + h.quoted(name) + " of");
    h.code("prolog", declaration_text(*static_cast<const DomDef*>(o->declaration)));
  } else {
    h.line("predicate " + h.quoted(name));
    std::string decl;
    for (const Occurrence& x : doc->occurrences()) {
      if (x.role != Occurrence::predicate || x.name != o->name) continue;
      decl += predicate_text(x);
      decl += '\n';
    }
    h.code("prolog", decl);
    c_part(CSide::predicate,
           c_name +
               " has no prototype for it: only global predicates of language c or pascal "
               "get one.");
  }
  return {
      {"contents", {{"kind", markdown_ ? "markdown" : "plaintext"}, {"value", to_utf8(h.text())}}},
      {"range", range(*doc, o->offset, o->length)}};
}

std::pair<Document*, const Occurrence*> Server::domain_at(const json& params) {
  const auto [doc, offset] = at(params);
  const Occurrence* o = doc->occurrence_at(offset);
  // The occurrence is null for a functor, a predicate or no name at all, so definition and
  // references answer null there.
  return {doc, o != nullptr && is_domain(*o) ? o : nullptr};
}

json Server::definition(const json& params) {
  const auto [doc, o] = domain_at(params);
  if (o == nullptr) return nullptr;
  json out = json::array();
  for (const Occurrence& x : doc->occurrences()) {
    if (x.role == Occurrence::domain_declared && x.name == o->name) {
      out.push_back(location(*doc, x.offset, x.length));
    }
  }
  // A standard domain that the file does not declare ends here with null.
  return out.empty() ? json(nullptr) : out;
}

json Server::references(const json& params) {
  const auto [doc, o] = domain_at(params);
  if (o == nullptr) return nullptr;
  // A missing includeDeclaration is null, which differs from false, so declarations are then
  // included.
  const bool declarations = path(params, {"context", "includeDeclaration"}) != false;
  json out = json::array();
  for (const Occurrence& x : doc->occurrences()) {
    if (x.name != o->name) continue;
    if (x.role == Occurrence::domain_used ||
        (declarations && x.role == Occurrence::domain_declared)) {
      out.push_back(location(*doc, x.offset, x.length));
    }
  }
  return out;
}

json Server::document_symbols(const json& params) {
  Document& doc = document(params);
  json out = json::array();
  for (const SectionSpan& s : doc.sections()) {
    json children = json::array();
    // Every section goes through all occurrences and takes those whose section pointer is its own,
    // so the children stay in source order.
    for (const Occurrence& x : doc.occurrences()) {
      if (x.section != s.section) continue;
      int kind;
      std::string detail;
      if (x.role == Occurrence::domain_declared) {
        if (x.declaration == x.section) continue;  // the database name is the section's
        const auto& d = *static_cast<const DomDef*>(x.declaration);
        // Symbol kinds of the protocol: 18 is an array, for lists; 26 a type parameter, for
        // basisdom; 23 a struct, for the rest.
        kind = d.body.kind == Righthand::listdom    ? 18
               : d.body.kind == Righthand::basisdom ? 26
                                                    : 23;
        detail = declaration_text(d);
      } else if (x.role == Occurrence::predicate) {
        kind = 12;
        detail = predicate_text(x);
      } else {
        continue;
      }
      const json r = range(doc, x.offset, x.length);
      children.push_back({{"name", to_utf8(x.name.text())},
                          {"detail", to_utf8(detail)},
                          {"kind", kind},
                          {"range", r},
                          {"selectionRange", r}});
    }
    // The range reaches from the first keyword to the last token and so holds the selectionRange,
    // the heading words alone, as the protocol demands. Kind 3 is a namespace.
    out.push_back({{"name", to_utf8(section_title(s))},
                   {"kind", 3},
                   {"range", range(doc, s.keyword, s.end - s.keyword)},
                   {"selectionRange", range(doc, s.keyword, s.keyword_end - s.keyword)},
                   {"children", std::move(children)}});
  }
  return out;
}

namespace {

// `nothing` stands for the text before the first section, and is also what section_of gives for a
// token that starts none.
enum class In { nothing, domains, predicates, global_predicates };

// The section a section word starts.
In section_of(const Tokens& tokens, std::size_t i) {
  switch (tokens[i].kind) {
    case Kind::domains_:
      return In::domains;
    case Kind::predicates_:
      // The word `global` stands one token earlier and by itself changes nothing; the word after
      // it decides.
      return i > 0 && tokens[i - 1].kind == Kind::global_ ? In::global_predicates : In::predicates;
    case Kind::database_:
      return In::predicates;
    default:
      return In::nothing;
  }
}

// The names left of "=" in the domains sections and the names of the database sections, by the
// tokens, so that they are known while the text does not parse.
std::set<std::string> declared_names(const Tokens& tokens) {
  // In `shape, figure = circle(real)` shape stands before a comma and figure before `=`, so both
  // are taken; circle stands before a parenthesis and real at depth 1, so neither is.
  std::set<std::string> out;
  In in = In::nothing;
  int depth = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Kind k = tokens[i].kind;
    if (const In s = section_of(tokens, i); s != In::nothing) {
      in = s;
      // With this a parenthesis left open spoils just the section it is in.
      depth = 0;
    }
    if (k == Kind::lpar) ++depth;
    // A stray `)` must not take the depth below 0, or the names after it would be missed.
    if (k == Kind::rpar) depth = std::max(0, depth - 1);
    if (k != Kind::id) continue;
    const Kind next = i + 1 < tokens.size() ? tokens[i + 1].kind : Kind::nill;
    const Kind before = i > 0 ? tokens[i - 1].kind : Kind::nill;
    const bool left_of_equal = in == In::domains && depth == 0 && before != Kind::equal &&
                               (next == Kind::equal || next == Kind::comma);
    const bool database_name =
        before == Kind::minus && i > 1 && tokens[i - 2].kind == Kind::database_;
    if (left_of_equal || database_name) out.insert(std::string(tokens.name(tokens[i]).text()));
  }
  return out;
}

}  // namespace

// Works from the tokens and not from the tree, since the text may not parse while it is being
// typed. The word typed so far does not narrow the items; that is left to the client.
json Server::completion(const json& params) {
  const auto [doc, offset] = at(params);
  const std::string& text = doc->map().bytes();
  const Tokens& tokens = doc->translation().tokens();
  // Goes back to the start of the word under the cursor, so that a half-typed word does not count
  // as the previous token.
  std::uint32_t start = std::min<std::uint32_t>(offset, doc->translation().text().size());
  while (start > 0 && is_name_byte(static_cast<unsigned char>(text[start - 1]))) --start;

  // Where the cursor stands, from the tokens before the word under it: the section, the depth
  // of parentheses, whether in flow patterns, the token before.
  In in = In::nothing;
  int depth = 0;
  bool flows = false;
  std::optional<Kind> previous;
  for (std::size_t i = 0; i < tokens.size() && tokens[i].offset < start; ++i) {
    const Kind k = tokens[i].kind;
    if (const In s = section_of(tokens, i); s != In::nothing) {
      in = s;
      depth = 0;
      flows = false;
    }
    if (k == Kind::lpar) ++depth;
    if (k == Kind::rpar) depth = std::max(0, depth - 1);
    // In `area(shape, real) - (i,o)` the minus at depth 0 sets flows, which keeps domain names
    // from being offered in the second parentheses.
    if (k == Kind::minus && in == In::global_predicates && depth == 0) flows = true;
    // After the flow patterns comes a language clause or the next predicate.
    if (k == Kind::id && depth == 0) flows = false;
    previous = k;
  }

  json items = json::array();
  const auto item = [&](std::string_view label, int kind, std::string detail) {
    items.push_back({{"label", to_utf8(label)}, {"kind", kind}, {"detail", to_utf8(detail)}});
  };
  const bool after_open = previous == Kind::lpar || previous == Kind::comma;
  // The places are after `=` or the token reference_, in parentheses of a domains section, and in
  // a predicate's arguments outside the flow patterns.
  const bool domain_place =
      (in == In::domains && depth == 0 &&
       (previous == Kind::equal || previous == Kind::reference_)) ||
      (in == In::domains && depth > 0 && after_open) ||
      ((in == In::predicates || in == In::global_predicates) && depth > 0 && !flows && after_open);
  if (domain_place) {
    const std::set<std::string> declared = declared_names(tokens);
    for (const std::string& d : declared) item(d, 22, "domain");
    for (const StandardDomain& s : kStandardDomains) {
      // A standard name that the file declares itself is in the list already and must not be there
      // twice.
      if (declared.count(std::string(s.name)) != 0) continue;
      item(s.name, 25,
           s.c_type.empty() ? "standard domain" : "standard domain, C type " + to_upper(s.name));
    }
    return items;
  }
  if (previous == Kind::global_) {
    for (const std::string_view w : {"domains", "predicates", "database"}) item(w, 14, "section");
    return items;
  }
  // A section keyword where a section may start: outside parentheses, first on its line, after
  // a declaration that is complete.
  std::uint32_t line_start = start;
  while (line_start > 0 && (text[line_start - 1] == ' ' || text[line_start - 1] == '\t')) {
    --line_start;
  }
  const bool first_on_line =
      line_start == 0 || text[line_start - 1] == '\n' || text[line_start - 1] == '\r';
  // These tokens leave a declaration unfinished, so no section word is offered after them. A comma
  // does so just in a domains section; inside parentheses the depth test below rules the words
  // out.
  const bool open = previous == Kind::equal || previous == Kind::reference_ ||
                    previous == Kind::or_ || previous == Kind::minus ||
                    previous == Kind::language_ || previous == Kind::as_ ||
                    previous == Kind::determ_ || previous == Kind::nondeterm_ ||
                    (previous == Kind::comma && in == In::domains);
  // An empty file passes all three tests and gets the six section words.
  if (depth == 0 && first_on_line && !open) {
    for (const std::string_view w : kSectionWords) item(w, 14, "section");
  }
  return items;
}

namespace {

// The domain a rename may be asked at, or null.
const Occurrence* renamable(const Occurrence* o) {
  // Throws instead of returning null, so the callers use the result unchecked. A standard name is
  // refused even where the file declares a domain of that name.
  if (o == nullptr || !is_domain(*o)) {
    fail(error_code::request_failed, "only a domain name can be renamed");
  }
  if (find_standard(o->name.text()) != nullptr) {
    fail(error_code::request_failed,
         "'" + std::string(o->name.text()) + "' is a standard domain and cannot be renamed");
  }
  return o;
}

}  // namespace

json Server::prepare_rename(const json& params) {
  const auto [doc, offset] = at(params);
  // Without a tree there are no occurrences, and renamable would blame the cursor's place instead
  // of the syntax.
  if (doc->translation().tree() == nullptr) {
    fail(error_code::request_failed, "the file does not parse: nothing can be renamed");
  }
  const Occurrence* o = renamable(doc->occurrence_at(offset));
  return {{"range", range(*doc, o->offset, o->length)},
          {"placeholder", to_utf8(doc->map().bytes().substr(o->offset, o->length))}};
}

// Makes no edit until the new name has passed the checks. The edits go back to the client; the
// text held here changes when the client reports them through didChange.
json Server::rename(const json& params) {
  const auto [doc, offset] = at(params);
  const std::string new_name = string_member(params, "newName");
  if (doc->translation().tree() == nullptr) {
    fail(error_code::request_failed, "the file does not parse: nothing can be renamed");
  }
  const Occurrence* o = renamable(doc->occurrence_at(offset));

  // The new name must be one name of the dialect, as the scanner reads it.
  const Encoded encoded = encode_cp437(new_name);
  if (!encoded.unmappable.empty()) {
    fail(error_code::request_failed, "'" + new_name + "' has a character code page 437 lacks");
  }
  bool one_name =
      !encoded.bytes.empty() && std::none_of(encoded.bytes.begin(), encoded.bytes.end(),
                                             [](char c) { return c == '\0' || c == '\x1a'; });
  std::string folded;
  if (one_name) {
    // Declared first and so destroyed last, as the symbols and tokens use it; the name is copied
    // into `folded` before all three go.
    Arena arena;
    Symbols symbols(arena);
    Tokens tokens(&arena);
    const ScanResult r = scan(encoded.bytes, symbols, tokens);
    // One id token must fill the text: ` a` starts at 1, `a ` has 2 bytes against a name of 1, and
    // `a b` gives two tokens.
    one_name = r.ok() && tokens.size() == 1 && tokens[0].kind == Kind::id &&
               tokens[0].offset == 0 && tokens.name(tokens[0]).size() == encoded.bytes.size();
    if (one_name) folded = std::string(tokens.name(tokens[0]).text());
    if (!r.ok() && r.error == LexError::identifier_too_long) {
      fail(error_code::request_failed,
           "'" + new_name + "' is longer than " + std::to_string(kMaxIdentifier) + " characters");
    }
  }
  if (!one_name) {
    fail(error_code::request_failed,
         "'" + new_name +
             "' is not a name: a letter or _, then letters, digits and _, and no "
             "keyword");
  }
  // Equal folded names mean that just the spelling changes; the search below would then find the
  // domain's own declaration and refuse.
  if (folded != o->name.text()) {
    if (find_standard(folded) != nullptr) {
      fail(error_code::request_failed, "'" + new_name + "' is a standard domain");
    }
    for (const Occurrence& x : doc->occurrences()) {
      // Taking a name that is declared already would merge two domains into one.
      if (x.role == Occurrence::domain_declared && x.name.text() == folded) {
        const Position p = doc->map().position(x.offset);
        fail(error_code::request_failed,
             "'" + new_name + "' is declared already, on line " + std::to_string(p.line + 1));
      }
    }
  }
  json edits = json::array();
  for (const Occurrence& x : doc->occurrences()) {
    // Functors and predicates of the same name are not domains and keep it.
    if (x.name != o->name || !is_domain(x)) continue;
    // The edit carries the name as the client spelled it, not the folded form.
    edits.push_back({{"range", range(*doc, x.offset, x.length)}, {"newText", new_name}});
  }
  return {{"changes", {{doc->uri(), std::move(edits)}}}};
}

}  // namespace declgen::lsp
