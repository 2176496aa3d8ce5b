// libFuzzer target on the language server's message reader: any bytes as what a client writes
// to the server, read in pieces of sizes the input chooses, every message handed to the server.
// Properties: no message over the limit, and every message the server sends is JSON (besides no
// crash, no sanitizer report, no hang).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "lsp/framing.h"
#include "lsp/server.h"

namespace {

constexpr std::size_t kLimit = 1 << 16;  // small, so that over-long bodies are reached

// The input, in pieces of 1 to 64 bytes, their sizes taken from the input's first bytes.
class Pieces final : public declgen::lsp::ByteSource {
 public:
  Pieces(std::string_view data, std::string_view sizes) : data_(data), sizes_(sizes) {}
  std::size_t read(char* to, std::size_t n) override {
    if (data_.empty()) return 0;
    std::size_t want = 4096;
    if (!sizes_.empty()) {
      want = static_cast<unsigned char>(sizes_[at_++ % sizes_.size()]) % 64 + 1;
    }
    const std::size_t k = std::min({n, want, data_.size()});
    std::memcpy(to, data_.data(), k);
    data_.remove_prefix(k);
    return k;
  }

 private:
  std::string_view data_;
  std::string_view sizes_;
  std::size_t at_ = 0;
};

[[noreturn]] void broken(const char* what, std::string_view detail) {
  std::fprintf(stderr, "property broken: %s: %.*s\n", what,
               static_cast<int>(detail.size() > 300 ? 300 : detail.size()), detail.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::string_view sizes = all.substr(0, std::min<std::size_t>(4, all.size()));
  const std::string_view bytes = all.substr(sizes.size());

  using declgen::lsp::json;
  std::size_t sent = 0;
  declgen::lsp::Server server([&](const std::string& body) {
    ++sent;
    if (json::parse(body, nullptr, false).is_discarded())
      broken("a message that is not JSON", body);
  });
  Pieces source(bytes, sizes);
  declgen::lsp::MessageReader reader(source, kLimit);
  using Status = declgen::lsp::MessageReader::Status;
  for (;;) {
    auto r = reader.next();
    if (r.status == Status::end) break;
    if (r.status == Status::message) {
      if (r.body.size() > kLimit) broken("a body over the limit", r.body);
      server.handle(r.body);
    } else {
      server.framing_problem(r.problem);
    }
    if (server.exited()) break;
  }
  return 0;
}
