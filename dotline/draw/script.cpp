#include "script.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dotline-display.h"
#include "dotline.h"
#include "dotline/hardware.hpp"

namespace dotline::draw {
namespace {

// The host's variables, lent to the library.
struct HostVariables {
  uint16_t clip_left, clip_top, clip_right, clip_bottom;
  uint16_t video_mode;
};
HostVariables host;
std::ostream* trace_out = nullptr;

// The picture of the host's current mode, as the library sees the mode.
void full_screen_clip() {
  host.clip_left = 0;
  host.clip_top = 0;
  host.clip_right = static_cast<uint16_t>(DotlineDisplayWidth() - 1);
  host.clip_bottom = static_cast<uint16_t>(DotlineDisplayHeight() - 1);
}

// The horizontal-line routine is the emulated display's, which combines the line with the planes
// by the function select in force and leaves the registers as they were.
void host_hline(uint16_t y, uint16_t x1, uint16_t x2, uint16_t colour) {
  if (trace_out) *trace_out << "hline " << y << ' ' << x1 << ' ' << x2 << ' ' << colour << '\n';
  DotlineDisplayHline(y, x1, x2, colour);
}

void host_hook() {
  if (trace_out) *trace_out << "hook\n";
}

// A number of a script: decimal, with an optional leading "-", or hexadecimal after "0x". It
// must fit in 16 bits, unsigned (up to 65535) or signed (down to -32768); a negative number is
// taken as its 16-bit pattern.
enum class NumberError { kMalformed, kRange };
struct Number {
  uint16_t value = 0;
  std::optional<NumberError> error;
};

Number parse_number(std::string_view word) {
  constexpr uint32_t kOver = 0x10000;  // any value above 65535 stays at this
  uint32_t value = 0;
  bool negative = false;
  if (word.starts_with("0x")) {
    word.remove_prefix(2);
    if (word.empty()) return {0, NumberError::kMalformed};
    for (char ch : word) {
      uint32_t digit;
      if (ch >= '0' && ch <= '9') {
        digit = ch - '0';
      } else if (ch >= 'a' && ch <= 'f') {
        digit = ch - 'a' + 10;
      } else if (ch >= 'A' && ch <= 'F') {
        digit = ch - 'A' + 10;
      } else {
        return {0, NumberError::kMalformed};
      }
      value = std::min(value * 16 + digit, kOver);
    }
  } else {
    negative = word.starts_with('-');
    if (negative) word.remove_prefix(1);
    if (word.empty()) return {0, NumberError::kMalformed};
    for (char ch : word) {
      if (ch < '0' || ch > '9') return {0, NumberError::kMalformed};
      value = std::min(value * 10 + static_cast<uint32_t>(ch - '0'), kOver);
    }
  }
  if (negative ? value > 0x8000 : value > 0xFFFF) return {0, NumberError::kRange};
  return {static_cast<uint16_t>(negative ? (0x10000 - value) & 0xFFFF : value), std::nullopt};
}

using Args = std::array<uint16_t, 5>;

// Each command returns an error message, or nothing when it ran.
struct Command {
  std::string_view name;
  size_t arity;
  std::optional<std::string> (*run)(const Args& a);
};

constexpr Command kCommands[] = {
    {"mode", 1,
     [](const Args& a) -> std::optional<std::string> {
       DotlineDisplayPowerOn();
       host.video_mode = a[0];
       full_screen_clip();
       return std::nullopt;
     }},
    {"ega", 1,
     [](const Args& a) -> std::optional<std::string> {
       // Of the byte only the memory size, bits 5-6, is ever read.
       DotlineDisplaySetEgaMemory(static_cast<uint16_t>(64 * (((a[0] >> 5) & 3) + 1)));
       return std::nullopt;
     }},
    {"clip", 4,
     [](const Args& a) -> std::optional<std::string> {
       host.clip_left = a[0];
       host.clip_top = a[1];
       host.clip_right = a[2];
       host.clip_bottom = a[3];
       return std::nullopt;
     }},
    {"rowbytes", 1,
     [](const Args& a) -> std::optional<std::string> {
       if (a[0] == 0) return "rowbytes must not be 0";
       DotlineSetBytesPerRow(a[0]);
       return std::nullopt;
     }},
    {"pixel", 3,
     [](const Args& a) -> std::optional<std::string> {
       PutPixel(a[0], a[1], a[2]);
       return std::nullopt;
     }},
    {"line", 5,
     [](const Args& a) -> std::optional<std::string> {
       DrawLine(a[0], a[1], a[2], a[3], a[4]);
       return std::nullopt;
     }},
    {"hooked", 5,
     [](const Args& a) -> std::optional<std::string> {
       DrawLineHooked(a[0], a[1], a[2], a[3], a[4]);
       return std::nullopt;
     }},
    {"greg", 1,
     [](const Args& a) -> std::optional<std::string> {
       SetGraphicsReg(a[0]);
       return std::nullopt;
     }},
};

bool is_blank(char ch) {
  return ch == ' ' || ch == '\t';
}

// `what` and then `word` in single quotes. (Appended piece by piece: GCC 12 warns wrongly of
// overlapping copies in chains of string + in optimised builds.)
std::string quoted(std::string_view what, std::string_view word) {
  std::string text(what);
  text += '\'';
  text += word;
  text += '\'';
  return text;
}

// The words of a line, one at a time, so that a line is never split further than it is read.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  bool next(std::string_view& word) {
    size_t i = 0;
    while (i < rest_.size() && is_blank(rest_[i])) ++i;
    if (i == rest_.size()) return false;
    size_t end = i;
    while (end < rest_.size() && !is_blank(rest_[end])) ++end;
    word = rest_.substr(i, end - i);
    rest_.remove_prefix(end);
    return true;
  }

 private:
  std::string_view rest_;
};

// Runs one line of a script, without its line end; returns an error message or nothing.
std::optional<std::string> run_line(std::string_view line) {
  Words words(line.substr(0, line.find('#')));
  std::string_view word;
  if (!words.next(word)) return std::nullopt;

  const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [&](const Command& c) { return c.name == word; });
  if (command == std::end(kCommands)) return quoted("unknown command ", word);
  // The arguments are converted as they come; a wrong count is reported before a bad number,
  // and words beyond the count are only counted.
  Args args{};
  std::optional<std::string> bad_number;
  size_t count = 0;
  for (; words.next(word); ++count) {
    if (count >= command->arity || bad_number) continue;
    const Number n = parse_number(word);
    if (n.error == NumberError::kMalformed) {
      bad_number = quoted("malformed number ", word);
    } else if (n.error == NumberError::kRange) {
      bad_number = quoted("number out of range ", word);
      *bad_number += " (-32768 to 65535)";
    }
    args[count] = n.value;
  }
  if (count != command->arity) {
    std::string message = quoted("", command->name);
    message += " takes ";
    message += std::to_string(command->arity);
    message += command->arity == 1 ? " argument" : " arguments";
    message += ", got ";
    message += std::to_string(count);
    return message;
  }
  if (bad_number) return bad_number;
  return command->run(args);
}

// A line read up to its LF, without the CR of a CR LF line end.
std::string_view without_cr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The report of an error at line `number` of the script called `script`: "SCRIPT:N: error:
// MESSAGE" and a line break, with a CR in the message shown as \r.
std::string line_error(std::string_view script, size_t number, std::string_view message) {
  std::string report(script);
  report += ':';
  report += std::to_string(number);
  report += ": error: ";
  for (const char ch : message) {
    if (ch == '\r') {
      report += "\\r";
    } else {
      report += ch;
    }
  }
  report += '\n';
  return report;
}

// A script read a line at a time, so that memory is bounded by the longest line.
class LineReader {
 public:
  explicit LineReader(ScriptSource& source) : source_(source), buffer_(1 << 16) {}

  // The next line, without its line end; false at the end of the script or on a read error.
  bool next(std::string_view& line) {
    line_.clear();
    for (;;) {
      const char* from = buffer_.data() + begin_;
      if (const void* lf = std::memchr(from, '\n', end_ - begin_)) {
        const auto* at = static_cast<const char*>(lf);
        line_.append(from, static_cast<size_t>(at - from));
        begin_ += static_cast<size_t>(at - from) + 1;
        line = without_cr(line_);
        return true;
      }
      line_.append(from, end_ - begin_);
      begin_ = end_ = 0;
      if (at_end_) {
        line = line_;
        return !line_.empty();  // a last line without a line end
      }
      const long n = source_.read(buffer_.data(), buffer_.size());
      if (n < 0) {
        error_ = errno;
        return false;
      }
      if (n == 0) at_end_ = true;
      end_ = static_cast<size_t>(n);
    }
  }
  // After next() returned false: 0 at the end of the script, else the errno value of the read.
  int error() const { return error_; }

 private:
  ScriptSource& source_;
  std::vector<char> buffer_;
  size_t begin_ = 0, end_ = 0;
  std::string line_;
  bool at_end_ = false;
  int error_ = 0;
};

}  // namespace

long FileSource::read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

ScriptEnd run_script(ScriptSource& source, std::string_view name) {
  LineReader reader(source);
  std::string_view line;
  for (size_t number = 1; reader.next(line); ++number) {
    if (const std::optional<std::string> error = run_line(line)) {
      return {ScriptEnd::kScriptError, line_error(name, number, *error)};
    }
  }
  if (reader.error() != 0) {
    std::string report(name);
    report += ": ";
    report += std::strerror(reader.error());
    return {ScriptEnd::kReadError, report};
  }
  return {ScriptEnd::kComplete, ""};
}

void bind_host(std::ostream* trace) {
  trace_out = trace;
  host.video_mode = 18;
  const DotlineHost binding{&host.clip_left,  &host.clip_top, &host.clip_right, &host.clip_bottom,
                            &host.video_mode, &host_hline,    &host_hook};
  DotlineBindHost(&binding);
  full_screen_clip();
}

uint16_t video_mode() {
  return host.video_mode;
}

}  // namespace dotline::draw
