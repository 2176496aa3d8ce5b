#include "app/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/replacing_file.h"
#include "base/ascii.h"

namespace declgen::host {
namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

std::string join(const std::string& dir, std::string_view entry) {
  if (dir.empty()) return std::string(entry);
  std::string p = dir;
  if (p.back() != '/') p += '/';
  p += entry;
  return p;
}

enum class Want { directory, file, anything };

bool is_kind(const std::string& path, Want want) {
  struct stat st;
  if (want == Want::anything) return lstat(path.c_str(), &st) == 0;
  if (stat(path.c_str(), &st) != 0) return false;
  return want == Want::directory ? S_ISDIR(st.st_mode) : !S_ISDIR(st.st_mode);
}

// The entry of `dir` named `entry`: the exact name if it is of the kind wanted, else the first in
// byte order of those that differ from it only in the case of A-Z.
std::optional<std::string> find_entry(const std::string& dir, std::string_view entry, Want want) {
  const std::string exact = join(dir, entry);
  if (is_kind(exact, want)) return exact;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = readdir(d)) {
    const std::string_view n = e->d_name;
    if (!same_ignoring_case(n, entry) || (best && n >= std::string_view(*best))) continue;
    if (is_kind(join(dir, n), want)) best = std::string(n);
  }
  closedir(d);
  if (!best) return std::nullopt;
  return join(dir, *best);
}

// Resolves the directory part of `name`; `last` receives the final component.
std::string resolve_dirs(std::string_view name, std::string_view& last) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || is_separator(name[i])) {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string dir = !name.empty() && is_separator(name[0]) ? "/" : "";
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string_view p = parts[i];
    if (p.empty()) continue;
    if (p == "." || p == "..") {
      dir = join(dir, p);
      continue;
    }
    dir = find_entry(dir, p, Want::directory).value_or(join(dir, p));
  }
  last = parts.back();
  return dir;
}

}  // namespace

std::string argument_text(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  const std::size_t first = text.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string with_extension(std::string_view name, std::string_view ext) {
  std::size_t i = 0;
  while (i < name.size()) {
    if (name[i] == '.') {
      const char next = i + 1 < name.size() ? name[i + 1] : '\0';
      if (next == '.' || is_separator(next)) {
        i += 2;
        continue;
      }
      break;
    }
    ++i;
  }
  std::string result(name.substr(0, std::min(i, name.size())));
  result += ext;
  return to_upper(result);
}

std::optional<std::string> find_input(std::string_view name) {
  std::string_view last;
  const std::string dir = resolve_dirs(name, last);
  if (last.empty()) return std::nullopt;
  return find_entry(dir, last, Want::file);
}

std::string output_path(std::string_view name) {
  std::string_view last;
  const std::string dir = resolve_dirs(name, last);
  return find_entry(dir, last, Want::anything).value_or(join(dir, last));
}

std::optional<std::string> read_file(const std::string& path, std::size_t limit, std::string& bytes,
                                     bool& too_large) {
  too_large = false;
  bytes.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  // One byte more than the file should hold tells whether it holds more than `limit`.
  struct stat st;
  const bool sized =
      fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) < limit;
  std::size_t capacity = sized ? static_cast<std::size_t>(st.st_size) + 1 : limit + 1;
  bytes.resize(capacity);
  std::size_t got = 0;
  for (;;) {
    if (got == capacity) {
      if (got > limit) break;
      capacity = limit + 1;  // a file that grew since its size was taken
      bytes.resize(capacity);
    }
    const ssize_t n = read(fd, bytes.data() + got, capacity - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      close(fd);
      return std::string(std::strerror(err));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  too_large = got > limit;
  return std::nullopt;
}

namespace {

// Writes straight to a file descriptor; remembers the first error.
class FileSink final : public TextSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  void write(std::string_view text) override {
    while (!text.empty() && error_ == 0) {
      const ssize_t n = ::write(fd_, text.data(), text.size());
      if (n < 0) {
        if (errno != EINTR) error_ = errno;
        continue;
      }
      text.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// The terminal mode set by the key wait, for a fatal signal to restore.
termios saved_terminal;
volatile sig_atomic_t terminal_changed = 0;

void restore_terminal() {
  if (terminal_changed) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  terminal_changed = 0;
}

// Ctrl-Z during the key wait: the terminal as it was, the stop, and on the continue the handler
// back in place; the interrupted read then sets the mode again.
extern "C" void on_stop_signal(int sig) {
  const int saved_errno = errno;
  restore_terminal();
  raise_with_default_action(sig);  // stops here until SIGCONT
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_BLOCK, &only, nullptr);
  struct sigaction act {};
  act.sa_handler = on_stop_signal;
  sigemptyset(&act.sa_mask);
  sigaction(sig, &act, nullptr);
  errno = saved_errno;
}

}  // namespace

void install_signal_handlers() {
  install_fatal_signal_handlers(restore_terminal);
}

std::optional<std::string> write_file_replacing(const std::string& path,
                                                const std::function<void(TextSink&)>& produce) {
  ReplacingFile file(path);
  if (file.fd() < 0) return std::string(std::strerror(errno));
  FileSink sink(file.fd());
  produce(sink);
  int err = sink.error();
  if (err == 0) err = file.commit();
  if (err != 0) return std::string(std::strerror(err));
  return std::nullopt;
}

void wait_for_key() {
  if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp()) return;
  termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  {
    const FatalSignalsHeld held;
    saved_terminal = saved;
  }
  struct sigaction stop {
  }, old_stop{};
  stop.sa_handler = on_stop_signal;
  sigemptyset(&stop.sa_mask);  // no SA_RESTART: the read ends with EINTR after a stop
  sigaction(SIGTSTP, nullptr, &old_stop);
  const bool catch_stop = old_stop.sa_handler != SIG_IGN;
  if (catch_stop) sigaction(SIGTSTP, &stop, nullptr);

  unsigned char c = 0;
  ssize_t n = -1;
  for (;;) {
    // After a stop the process may have been continued in the background: then it does not wait.
    if (tcgetpgrp(STDIN_FILENO) != getpgrp()) break;
    terminal_changed = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  if (n == 1 && c == 0x1b) {
    // The rest of an escape sequence arrives at once; it belongs to the same key.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char rest[16];
    while (read(STDIN_FILENO, rest, sizeof rest) > 0) {
    }
  }
  {
    const FatalSignalsHeld held;
    restore_terminal();
  }
  if (catch_stop) sigaction(SIGTSTP, &old_stop, nullptr);
}

void beep() {
  const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  const ssize_t n = write(fd, "\a", 1);
  (void)n;
  close(fd);
}

}  // namespace declgen::host
