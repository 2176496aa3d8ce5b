// The language server: the protocol's requests and notifications over the documents the editor
// has open, each translated by the translator as declgen translates a file.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/document.h"
#include "lsp/positions.h"

namespace declgen::lsp {

using json = nlohmann::json;

class Server {
 public:
  // `send` gets every message body the server sends, in order.
  explicit Server(std::function<void(const std::string&)> send, std::string version = "");

  // One message body as the framing gave it.
  void handle(std::string_view body);
  // A problem of the framing, told to the client in a log message.
  void framing_problem(std::string_view what);

  // After exit: the process ends with exit_status(), 0 when a shutdown came first, else 1.
  bool exited() const { return exited_; }
  int exit_status() const { return shutdown_ ? 0 : 1; }

  // The most documents that keep their translation between messages; the others keep their
  // text, and are translated again when a request needs them (a millisecond or two for the
  // largest).
  static constexpr std::size_t kKeptTranslations = 8;

 private:
  void request(const json& id, const std::string& method, const json& params);
  void notification(const std::string& method, const json& params);

  json initialize(const json& params);
  void did_open(const json& params);
  void did_change(const json& params);
  void did_close(const json& params);
  json hover(const json& params);
  json definition(const json& params);
  json references(const json& params);
  json document_symbols(const json& params);
  json completion(const json& params);
  json prepare_rename(const json& params);
  json rename(const json& params);

  void publish(Document& doc);
  // Marks `doc` used now.
  void touch(Document& doc) { doc.last_used = ++clock_; }
  // Lets the translations of the documents used longest ago go, down to kKeptTranslations.
  void keep_translations();
  // The document a message names; an InvalidParams error when it is not open.
  Document& open_document(const json& params);
  // The same, translated, for a request, and marked used.
  Document& document(const json& params);
  // The document and the byte offset of the request's position.
  std::pair<Document*, std::uint32_t> at(const json& params);
  // The document and the domain name (declared or used) at the position of `params`, if there is
  // one there.
  std::pair<Document*, const Occurrence*> domain_at(const json& params);

  json range(const Document& doc, std::uint32_t offset, std::uint32_t length) const;
  json location(const Document& doc, std::uint32_t offset, std::uint32_t length) const;

  void send(const json& message);
  void respond(const json& id, json result);
  void respond_error(const json& id, int code, std::string_view message);
  void log(int type, std::string_view message);

  std::function<void(const std::string&)> send_;
  std::string version_;
  bool initialized_ = false;
  bool shutdown_ = false;
  bool exited_ = false;
  Encoding encoding_ = Encoding::utf16;
  bool markdown_ = false;
  bool related_information_ = false;
  TranslateOptions options_;
  std::uint64_t clock_ = 0;
  std::map<std::string, std::unique_ptr<Document>, std::less<>> documents_;
};

// The error codes of the protocol.
namespace error_code {
inline constexpr int parse_error = -32700;
inline constexpr int invalid_request = -32600;
inline constexpr int method_not_found = -32601;
inline constexpr int invalid_params = -32602;
inline constexpr int internal_error = -32603;
inline constexpr int server_not_initialized = -32002;
inline constexpr int request_failed = -32803;
}  // namespace error_code

}  // namespace declgen::lsp
