// The base protocol: messages framed by a header block with a Content-Length, read from a stream
// of bytes that may hold anything.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace declgen::lsp {

// The largest message body taken; a larger one is skipped unread. A document, even in escaped
// JSON, is far smaller: declgen reads 65,519 bytes at most.
inline constexpr std::size_t kMaxBody = 16 * 1024 * 1024;
// The longest header line taken; a longer one is dropped as it comes, never held.
inline constexpr std::size_t kMaxHeaderLine = 4096;

// Where the bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `n` bytes into `to`; 0 at the end of the input (or on an error that ends it).
  virtual std::size_t read(char* to, std::size_t n) = 0;
};

class MessageReader {
 public:
  explicit MessageReader(ByteSource& source, std::size_t max_body = kMaxBody)
      : source_(source), max_body_(max_body) {}

  enum class Status {
    message,     // body holds the body of one message
    bad_header,  // a header block that gives no body: problem says why; reading goes on after it
    too_large,   // a body over the limit was skipped
    end,         // the input ended; problem says what was cut short, if anything
  };
  struct Result {
    Status status;
    std::string body;
    std::string problem;
  };

  // The next message, or the next problem of the framing. Never blocks but in the source's read.
  Result next();

 private:
  // The next header line without its line end; false at the end of the input.
  bool read_line(std::string& line, bool& too_long);
  // Fills the buffer; false at the end of the input.
  bool fill();

  ByteSource& source_;
  std::size_t max_body_;
  std::string buffer_;
  std::size_t at_ = 0;
};

// A message body with its header.
std::string frame(std::string_view body);

}  // namespace declgen::lsp
