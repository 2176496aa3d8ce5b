// The current output of the generator: text collected in a buffer and handed to a sink in large
// pieces, so that a large C file is never held whole unless the sink keeps it.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace declgen {

// Where the C text goes.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view text) = 0;
};

// A sink that keeps everything.
class StringSink final : public TextSink {
 public:
  void write(std::string_view text) override { text_ += text; }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

class Output {
 public:
  explicit Output(TextSink& sink) : sink_(sink) { buf_.reserve(kChunk + 256); }
  ~Output() { flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  Output& operator<<(std::string_view text) {
    buf_ += text;
    if (buf_.size() >= kChunk) flush();
    return *this;
  }
  Output& operator<<(char c) {
    buf_ += c;
    return *this;
  }
  // Integers are written in decimal, no padding.
  Output& operator<<(std::int16_t n) {
    char digits[8];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    return *this << std::string_view(digits, static_cast<std::size_t>(r.ptr - digits));
  }
  // The text with a-z turned into A-Z, or with A-Z turned into a-z; other bytes unchanged.
  Output& upper(std::string_view text) { return mapped(text, 'a', 'z'); }
  Output& lower(std::string_view text) { return mapped(text, 'A', 'Z'); }

  void flush() {
    if (buf_.empty()) return;
    sink_.write(buf_);
    buf_.clear();
  }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;

  Output& mapped(std::string_view text, char first, char last) {
    const std::size_t at = buf_.size();
    buf_ += text;
    for (std::size_t i = at; i < buf_.size(); ++i) {
      char& c = buf_[i];
      if (c >= first && c <= last) c = static_cast<char>(c ^ 0x20);
    }
    if (buf_.size() >= kChunk) flush();
    return *this;
  }
  TextSink& sink_;
  std::string buf_;
};

}  // namespace declgen
