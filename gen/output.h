// The current output of the generator: text collected in a buffer and handed to a sink in large
// pieces, so that a large C file is never held whole unless the sink keeps it.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "base/words.h"

namespace declgen {

// The eight bytes of `w` with a-z turned into A-Z, every other byte unchanged.
constexpr std::uint64_t upper_word(std::uint64_t w) {
  return flip_case(w, 'a', 'z');
}

// The `n` bytes at `p`, which are followed by NULs up to a whole eight-byte word, with a-z turned
// into A-Z, to `out`, which has room for the whole words.
inline void copy_upper_padded(char* out, const char* p, std::size_t n) {
  for (std::size_t k = 0; k < n; k += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + k, 8);
    w = upper_word(w);
    std::memcpy(out + k, &w, 8);
  }
}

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
  // The text is collected in `buffer` (at least kChunk bytes) when one is given.
  explicit Output(TextSink& sink, char* buffer = nullptr)
      : sink_(sink),
        owned_(buffer == nullptr ? new char[kChunk] : nullptr),
        buf_(buffer == nullptr ? owned_.get() : buffer) {}
  ~Output() { flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  [[gnu::always_inline]] Output& operator<<(std::string_view text) {
    if (text.size() > kChunk - used_) return write_long(text);
    char* out = buf_ + used_;
    // Most pieces are short: copied in place rather than by a library call.
    if (text.size() <= 16) {
      short_copy(out, text.data(), text.size());
    } else {
      std::memcpy(out, text.data(), text.size());
    }
    used_ += text.size();
    return *this;
  }

  // The `n` bytes at `p`, which are followed by NULs up to a whole eight-byte word: copied a word
  // at a time.
  [[gnu::always_inline]] Output& padded(const char* p, std::size_t n) {
    if (whole_words(n) > kChunk - used_) return write_long(std::string_view(p, n));
    char* out = buf_ + used_;
    if (n <= 8) {
      std::memcpy(out, p, 8);  // most names
    } else {
      copy_words(out, p, n);
    }
    used_ += n;
    return *this;
  }
  Output& operator<<(char c) {
    if (used_ == kChunk) flush();
    buf_[used_++] = c;
    return *this;
  }
  // Integers are written in decimal, no padding.
  Output& operator<<(std::int16_t n) {
    if (kChunk - used_ < 8) flush();
    char* out = buf_ + used_;
    used_ += static_cast<std::size_t>(std::to_chars(out, out + 8, n).ptr - out);
    return *this;
  }

  // The same with a-z turned into A-Z, for a text shorter than the buffer.
  [[gnu::always_inline]] Output& padded_upper(const char* p, std::size_t n) {
    if (whole_words(n) > kChunk - used_) flush();
    copy_upper_padded(buf_ + used_, p, n);
    used_ += n;
    return *this;
  }

  void flush() {
    if (used_ == 0) return;
    sink_.write(std::string_view(buf_, used_));
    used_ = 0;
  }

  static constexpr std::size_t kChunk = 64 * 1024;

 private:
  Output& write_long(std::string_view text) {
    flush();
    if (text.size() > kChunk) {
      sink_.write(text);
    } else {
      std::memcpy(buf_, text.data(), text.size());
      used_ = text.size();
    }
    return *this;
  }

  // Up to 16 bytes, in two copies that may overlap.
  static void short_copy(char* out, const char* in, std::size_t n) {
    if (n >= 8) {
      std::uint64_t a, b;
      std::memcpy(&a, in, 8);
      std::memcpy(&b, in + n - 8, 8);
      std::memcpy(out, &a, 8);
      std::memcpy(out + n - 8, &b, 8);
    } else if (n >= 4) {
      std::uint32_t a, b;
      std::memcpy(&a, in, 4);
      std::memcpy(&b, in + n - 4, 4);
      std::memcpy(out, &a, 4);
      std::memcpy(out + n - 4, &b, 4);
    } else if (n != 0) {
      out[0] = in[0];
      out[n / 2] = in[n / 2];
      out[n - 1] = in[n - 1];
    }
  }

  TextSink& sink_;
  std::unique_ptr<char[]> owned_;
  char* buf_;
  std::size_t used_ = 0;
};

}  // namespace declgen
