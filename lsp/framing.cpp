/*
 * Reads messages out of a byte stream in which a body's stated length may be wrong, and puts the
 * header on messages going out. MessageReader::next gathers header lines through read_line until a
 * blank line, then takes or skips the body by the last good Content-Length. Both work on one
 * buffer, in which at_ marks the first byte not yet used; fill adds to it from the source. After a
 * bad header block the reader stands behind its blank line, so next may be called again.
 */
#include "lsp/framing.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/ascii.h"

namespace declgen::lsp {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::string_view kLengthField = "content-length:";

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Where "Content-Length:" starts in `line`, in any case, or npos.
std::size_t find_length_field(std::string_view line) {
  for (std::size_t i = 0; i + kLengthField.size() <= line.size(); ++i) {
    if (same_ignoring_case(line.substr(i, kLengthField.size()), kLengthField)) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// Drops the used bytes first, so the buffer holds little more than what is still wanted, and moves
// at_ to 0. Pointers into buffer_ do not survive a call.
bool MessageReader::fill() {
  if (at_ > 0) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  const std::size_t got = source_.read(buffer_.data() + old, kChunk);
  buffer_.resize(old + got);
  return got > 0;
}

bool MessageReader::read_line(std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  for (;;) {
    const char* start = buffer_.data() + at_;
    const std::size_t left = buffer_.size() - at_;
    const void* lf = std::memchr(start, '\n', left);
    if (lf != nullptr) {
      const auto n = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      if (!too_long) line.append(start, n);
      at_ += n + 1;
      // The CR is looked for in the gathered line and not in the buffer, because CR and LF may
      // arrive in different reads.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > kMaxHeaderLine) too_long = true;
      return true;
    }
    // No line end yet: keep what there is (up to the limit) and read on.
    if (!too_long) line.append(start, left);
    at_ += left;
    if (line.size() > kMaxHeaderLine) {
      too_long = true;
      // A line cleared here comes back empty with too_long set, by which next tells it from the
      // blank line that ends a header.
      line.clear();
    }
    if (!fill()) return false;
  }
}

MessageReader::Result MessageReader::next() {
  std::string line;
  std::string problem;
  bool have_length = false;
  bool length_too_large = false;
  std::size_t length = 0;
  bool started = false;
  for (;;) {
    bool too_long = false;
    if (!read_line(line, too_long)) {
      return {Status::end, {}, started ? "the input ended inside a header" : ""};
    }
    if (line.empty() && !too_long) {
      if (!started) continue;  // blank lines between messages are nothing
      break;
    }
    started = true;
    if (too_long) {
      problem = "a header longer than the limit was dropped";
      continue;
    }
    std::string_view l = line;
    std::size_t colon = l.find(':');
    std::size_t field = find_length_field(l);
    if (colon == std::string_view::npos || (field != std::string_view::npos && field > 0)) {
      // Not a header field: the rest of a body whose length was given short, perhaps with the
      // next header after it on the same line.
      if (field == std::string_view::npos) {
        problem = "a line that is no header field was dropped";
        continue;
      }
      // For `}Content-Length: 20` the field is found at 1: the prefix goes, the colon is then at
      // 14, and a length read before is forgotten, as a new header begins here.
      l.remove_prefix(field);
      colon = kLengthField.size() - 1;
      have_length = false;
      length_too_large = false;
    }
    const std::string_view name = trimmed(l.substr(0, colon));
    const std::string_view value = trimmed(l.substr(colon + 1));
    if (!same_ignoring_case(name, "content-length")) continue;  // Content-Type and others
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole value must be digits: `12x` stops before the end and is refused. A refused value
    // also cancels a good length before it.
    if (value.empty() || end != value.data() + value.size() ||
        (ec != std::errc() && ec != std::errc::result_out_of_range)) {
      problem = "Content-Length is not a number: " + std::string(value.substr(0, 40));
      have_length = false;
      continue;
    }
    have_length = true;
    length_too_large = ec == std::errc::result_out_of_range || n > max_body_;
    length = n;
  }
  if (!have_length) {
    return {Status::bad_header,
            {},
            problem.empty() ? "a header without Content-Length was dropped" : problem};
  }
  if (length_too_large) {
    // Skipped as it comes, never held; a length past the end of the input ends it.
    std::size_t left = length;
    // Each turn uses up what the buffer has, so that fill can drop it and the body is not gathered
    // in memory.
    for (;;) {
      const std::size_t here = std::min(left, buffer_.size() - at_);
      at_ += here;
      left -= here;
      if (left == 0) break;
      if (!fill()) return {Status::end, {}, "the input ended inside a message over the limit"};
    }
    return {Status::too_large,
            {},
            "a message of more than " + std::to_string(max_body_) + " bytes was skipped"};
  }
  while (buffer_.size() - at_ < length) {
    if (!fill()) return {Status::end, {}, "the input ended inside a message"};
  }
  Result r{Status::message, buffer_.substr(at_, length), {}};
  at_ += length;
  return r;
}

// The length counts bytes, not characters, so the body must already be in its final encoding.
std::string frame(std::string_view body) {
  std::string s = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  s += body;
  return s;
}

}  // namespace declgen::lsp
