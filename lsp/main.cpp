// declgen-lsp: the language server of the declaration files, on standard input and output.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "lsp/framing.h"
#include "lsp/server.h"

namespace {

class FdSource final : public declgen::lsp::ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  // Hands on whatever one read gives, which may be less than n. An interrupted read is tried
  // again; another error counts as the end of the input.
  std::size_t read(char* to, std::size_t n) override {
    for (;;) {
      const ssize_t got = ::read(fd_, to, n);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) return 0;
    }
  }

 private:
  int fd_;
};

// A pipe may take just part of the bytes, so the rest is offered again until nothing is left;
// false means that the output is gone.
bool write_all(int fd, std::string_view s) {
  while (!s.empty()) {
    const ssize_t put = ::write(fd, s.data(), s.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    s.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

constexpr std::string_view kUsage = "usage: declgen-lsp [--stdio]\n";

}  // namespace

int main(int argc, char** argv) {
  // Arguments are taken in order, so the first --version, --help or unknown one settles the run
  // before a message is read.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--version") {
      std::printf("declgen-lsp %s\n", DECLGEN_VERSION);
      return 0;
    }
    if (a == "--help") {
      std::printf("%.*s", static_cast<int>(kUsage.size()), kUsage.data());
      std::printf(
          "The language server of declgen's declaration files (.PRO): the Language Server\n"
          "Protocol over standard input and output. Editors start it; see declgen-lsp(1).\n");
      return 0;
    }
    if (a != "--stdio") {  // what many clients pass; stdio is the only transport
      std::fprintf(stderr, "declgen-lsp: unknown argument: %s\n%.*s", argv[i],
                   static_cast<int>(kUsage.size()), kUsage.data());
      return 2;
    }
  }
  // A client gone is an end like any other: the write fails and the loop ends.
  std::signal(SIGPIPE, SIG_IGN);

  // One message from the client can lead to several sends; after the first failed write the others
  // are dropped, and the loop below sees the flag.
  bool output_lost = false;
  declgen::lsp::Server server(
      [&](const std::string& body) {
        if (!output_lost) output_lost = !write_all(STDOUT_FILENO, declgen::lsp::frame(body));
      },
      DECLGEN_VERSION);
  FdSource input(STDIN_FILENO);
  declgen::lsp::MessageReader reader(input);
  using Status = declgen::lsp::MessageReader::Status;
  while (!server.exited() && !output_lost) {
    auto r = reader.next();
    if (r.status == Status::message) {
      server.handle(r.body);
    } else if (r.status == Status::end) {
      // Standard output carries the protocol, so the complaint goes to standard error.
      if (!r.problem.empty()) std::fprintf(stderr, "declgen-lsp: %s\n", r.problem.c_str());
      break;
    } else {
      // The reader can go on after these, so the client is told and the loop asks for the next
      // message.
      server.framing_problem(r.problem);
    }
  }
  return server.exit_status();
}
