// The current output of the generator: text collected in a buffer and handed to a sink in large
// pieces, so that a large C file is never held whole unless the sink keeps it.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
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
  // The text is collected in `buffer` (at least `size` bytes) when one is given.
  explicit Output(TextSink& sink, char* buffer = nullptr, std::size_t size = kChunk)
      : sink_(sink),
        owned_(buffer == nullptr ? new char[size] : nullptr),
        buf_(buffer == nullptr ? owned_.get() : buffer),
        size_(size) {}
  ~Output() { flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  Output& operator<<(std::string_view text) {
    if (text.size() > size_ - used_) return write_long(text);
    copy_text(buf_ + used_, text.data(), text.size());
    used_ += text.size();
    return *this;
  }
  Output& operator<<(char c) {
    if (used_ == size_) flush();
    buf_[used_++] = c;
    return *this;
  }

  // Hands the buffer to the sink. The rare paths (this one, long texts) are in output.cpp, so
  // that the writers inlined everywhere stay small.
  void flush();

  // Copies `n` bytes. Names are most of the variable pieces and most names are short: up to 16
  // bytes are copied by two fixed-size copies that overlap in the middle, which the compiler
  // writes in place, instead of a library call. Measured against memcpy for every length, the
  // translation in process takes 4-11 % less time on the 8 KB and 64 KB ALTS inputs, within 4 %
  // on most other shapes.
  static void copy_text(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0 && n < 4) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    } else if (n > 16) {
      std::memcpy(to, from, n);
    }
  }

  static constexpr std::size_t kChunk = 64 * 1024;

 private:
  // A text longer than the room left in the buffer.
  Output& write_long(std::string_view text);

  TextSink& sink_;
  std::unique_ptr<char[]> owned_;
  char* buf_;
  std::size_t size_;
  std::size_t used_ = 0;
};

}  // namespace declgen
