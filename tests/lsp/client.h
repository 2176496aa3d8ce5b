// A small protocol client of the tests' own: runs declgen-lsp in a child process and talks to it
// through pipes, with a time limit on every wait, so that a server that hangs fails the test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace lsptest {

using json = nlohmann::json;

class Client {
 public:
  explicit Client(const std::string& server, std::vector<std::string> args = {}) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv{const_cast<char*>(server.c_str())};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(server.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    signal(SIGPIPE, SIG_IGN);
  }
  ~Client() {
    if (to_ >= 0) close(to_);
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(from_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Bytes as they are, framing and all.
  bool send_raw(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(to_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  void send(const json& message) {
    const std::string body = message.dump();
    send_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  }
  void notify(std::string_view method, json params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }
  // Sends a request and waits for its response; the notifications that come before it are kept.
  json request(std::string_view method, json params) {
    const int id = ++last_id_;
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
    return response(id);
  }
  json response(const json& id) {
    for (;;) {
      json m = next();
      if (m.contains("id") && m["id"] == id && !m.contains("method")) return m;
      notifications.push_back(std::move(m));
    }
  }
  // The next notification of `method`, from those kept or those to come.
  json notification(std::string_view method) {
    for (auto it = notifications.begin(); it != notifications.end(); ++it) {
      if ((*it)["method"] == method) {
        json m = std::move(*it);
        notifications.erase(it);
        return m;
      }
    }
    for (;;) {
      json m = next();
      if (m.value("method", "") == method) return m;
      notifications.push_back(std::move(m));
    }
  }

  json initialize(json capabilities = json::object()) {
    json r = request(
        "initialize",
        {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", std::move(capabilities)}});
    notify("initialized", json::object());
    return r;
  }
  // Opens a document and returns its diagnostics notification.
  json open(const std::string& uri, const std::string& text, int version = 1) {
    notify("textDocument/didOpen",
           {{"textDocument",
             {{"uri", uri}, {"languageId", "prolog"}, {"version", version}, {"text", text}}}});
    return notification("textDocument/publishDiagnostics");
  }

  // The next message; throws when none comes in time or the server has ended.
  json next() {
    for (;;) {
      const std::size_t header_end = buffer_.find("\r\n\r\n");
      if (header_end != std::string::npos) {
        const std::size_t at = buffer_.find("Content-Length: ");
        if (at != 0)
          throw std::runtime_error("a header without Content-Length: " + buffer_.substr(0, 80));
        const std::size_t length = std::stoul(buffer_.substr(16, header_end - 16));
        if (buffer_.size() >= header_end + 4 + length) {
          const std::string body = buffer_.substr(header_end + 4, length);
          buffer_.erase(0, header_end + 4 + length);
          return json::parse(body);
        }
      }
      if (!fill()) throw std::runtime_error("the server sent nothing more");
    }
  }

  // Closes the server's input, if still open, and waits for its exit status (-1 for a signal).
  int wait_exit(int seconds = 10) {
    if (to_ >= 0) {
      close(to_);
      to_ = -1;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return *status_;
      }
      usleep(5000);
    }
    throw std::runtime_error("the server did not exit");
  }
  // Whether the server has ended by itself (without waiting).
  bool ended() {
    int status = 0;
    if (status_) return true;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return true;
    }
    return false;
  }

  pid_t pid() const { return pid_; }
  std::vector<json> notifications;
  int timeout_ms = 20000;

 private:
  bool fill() {
    pollfd p{from_, POLLIN, 0};
    const int r = poll(&p, 1, timeout_ms);
    if (r <= 0) throw std::runtime_error("no answer from the server in time");
    char chunk[65536];
    const ssize_t n = read(from_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  int last_id_ = 0;
  std::optional<int> status_;
  std::string buffer_;
};

// Whether `actual` has everything `expected` has: the members of an object (others may be
// there too), arrays element by element and of the same length, other values equal. A string
// "~TEXT" expects a string that contains TEXT; {"$has": [...]} an array with an element like
// each of those, among others.
inline bool matches(const json& expected, const json& actual, std::string& why,
                    const std::string& where = "") {
  if (expected.is_string() && expected.get<std::string>().rfind("~", 0) == 0) {
    const std::string part = expected.get<std::string>().substr(1);
    if (actual.is_string() && actual.get<std::string>().find(part) != std::string::npos)
      return true;
    why = where + ": " + actual.dump() + " does not contain " + part;
    return false;
  }
  if (expected.is_object() && expected.size() == 1 && expected.contains("$has")) {
    // An array that has an element like each of these, among others.
    if (!actual.is_array()) {
      why = where + ": " + actual.dump().substr(0, 300) + " is not an array";
      return false;
    }
    for (const json& e : expected["$has"]) {
      std::string ignored;
      bool found = false;
      for (const json& a : actual) found = found || matches(e, a, ignored, where);
      if (!found) {
        why = where + ": no element like " + e.dump() + " in " + actual.dump().substr(0, 600);
        return false;
      }
    }
    return true;
  }
  if (expected.is_object()) {
    if (!actual.is_object()) {
      why = where + ": " + actual.dump() + " is not an object";
      return false;
    }
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      if (!actual.contains(it.key())) {
        why = where + "/" + it.key() + ": missing in " + actual.dump().substr(0, 300);
        return false;
      }
      if (!matches(it.value(), actual[it.key()], why, where + "/" + it.key())) return false;
    }
    return true;
  }
  if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size()) {
      why = where + ": " + actual.dump().substr(0, 600) + " is not an array of " +
            std::to_string(expected.size());
      return false;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!matches(expected[i], actual[i], why, where + "/" + std::to_string(i))) return false;
    }
    return true;
  }
  if (expected != actual) {
    why = where + ": " + actual.dump() + " is not " + expected.dump();
    return false;
  }
  return true;
}

}  // namespace lsptest
