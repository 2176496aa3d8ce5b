#include "host/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/replacing_file.h"

namespace declgen::host {
namespace {

// The terminal mode set by the key wait, for a fatal signal to restore.
termios saved_terminal;
volatile sig_atomic_t terminal_changed = 0;
// Whether the key wait's prompt is on standard error, the cursor after it.
volatile sig_atomic_t prompt_open = 0;

void write_all(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

bool in_foreground(int fd) {
  return isatty(fd) && tcgetpgrp(fd) == getpgrp();
}

// The signals the key wait catches: the stops, and SIGCONT.
constexpr int kWaitSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};

extern "C" void on_stop_signal(int sig);
// Caught only so that the wait is interrupted after any stop, SIGSTOP included, and looks again
// at whose the terminal is.
extern "C" void on_continue(int) {}

// The key wait's handler of `sig`. The others are held while it runs, so that its restore of the
// terminal cannot be stopped by SIGTTOU. No SA_RESTART: the wait ends with EINTR after a stop.
struct sigaction wait_action(int sig) {
  struct sigaction act {};
  act.sa_handler = sig == SIGCONT ? on_continue : on_stop_signal;
  sigemptyset(&act.sa_mask);
  for (const int s : kWaitSignals) sigaddset(&act.sa_mask, s);
  return act;
}

// A stop during the key wait: the terminal as it was, the stop, and on the continue the handler
// back in place; the wait then sets the mode again (see on_continue).
extern "C" void on_stop_signal(int sig) {
  const int saved_errno = errno;
  restore_terminal();
  raise_with_default_action(sig);  // stops here until SIGCONT (not at all in an orphaned group)
  const struct sigaction act = wait_action(sig);
  sigaction(sig, &act, nullptr);
  errno = saved_errno;
}

}  // namespace

void restore_terminal() {
  // In the background the terminal belongs to the shell that took it over at the stop, which has
  // put its own mode back: it is left alone then. SIGTTOU is held, so that a restore from the
  // foreground cannot be stopped halfway.
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  if (terminal_changed && in_foreground(STDIN_FILENO)) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  }
  terminal_changed = 0;
  // A prompt left open (a signal, a stop) is ended by a line break, for what the shell writes.
  if (prompt_open && in_foreground(STDERR_FILENO)) write_all(STDERR_FILENO, "\n", 1);
  prompt_open = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void wait_for_key(const char* prompt) {
  if (!in_foreground(STDIN_FILENO)) return;
  // The prompt, on a standard error that is a terminal this process may write to.
  const bool prompting = prompt != nullptr && in_foreground(STDERR_FILENO);
  const std::size_t prompt_size = prompting ? std::strlen(prompt) : 0;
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
  // Ctrl-Z, a read or a change of the terminal from the background (SIGTTIN, SIGTTOU), the same
  // sent with kill, and SIGCONT: caught for the wait unless ignored; the handlers before are put
  // back at its end.
  constexpr std::size_t kCaught = sizeof kWaitSignals / sizeof kWaitSignals[0];
  struct sigaction before_wait[kCaught];
  bool replaced[kCaught] = {};
  for (std::size_t i = 0; i < kCaught; ++i) {
    const int sig = kWaitSignals[i];
    if (sigaction(sig, nullptr, &before_wait[i]) != 0) continue;
    if ((before_wait[i].sa_flags & SA_SIGINFO) == 0 && before_wait[i].sa_handler == SIG_IGN) {
      continue;
    }
    const struct sigaction act = wait_action(sig);
    replaced[i] = sigaction(sig, &act, nullptr) == 0;
  }

  // SIGTSTP, SIGTTIN and SIGCONT are taken only while the wait waits: a stop that came while the
  // mode was set or the prompt written leaves its SIGCONT pending, and the wait then starts
  // again. SIGTTOU stays open, so that a terminal call from the background stops the process as
  // job control wants. The wait takes the signal mask from before, a signal blocked by the caller
  // staying blocked.
  sigset_t held, before;
  sigemptyset(&held);
  for (const int sig : {SIGTSTP, SIGTTIN, SIGCONT}) sigaddset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &before);
  unsigned char c = 0;
  ssize_t n = -1;
  for (;;) {
    // After a stop the process may have been continued in the background: then it does not wait.
    if (!in_foreground(STDIN_FILENO)) break;
    terminal_changed = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (prompting && !prompt_open) {
      prompt_open = 1;  // before the write: a signal in between still ends the line
      write_all(STDERR_FILENO, prompt, prompt_size);
    }
    fd_set input;
    FD_ZERO(&input);
    FD_SET(STDIN_FILENO, &input);
    if (pselect(STDIN_FILENO + 1, &input, nullptr, nullptr, nullptr, &before) < 0) {
      if (errno == EINTR) continue;
      break;
    }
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
    const FatalSignalsHeld fatal;
    if (prompt_open && in_foreground(STDERR_FILENO)) {
      // Blanks over the prompt, the cursor back at the start of its line.
      std::string clear(prompt_size + 2, ' ');
      clear.front() = clear.back() = '\r';
      write_all(STDERR_FILENO, clear.data(), clear.size());
    }
    prompt_open = 0;
    restore_terminal();
  }
  // The handlers before first: a stop that came since is taken with the terminal as it was.
  for (std::size_t i = 0; i < kCaught; ++i) {
    if (replaced[i]) sigaction(kWaitSignals[i], &before_wait[i], nullptr);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void beep() {
  const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  // From the terminal's foreground process group only, the test of the key wait. The group may
  // change between the test and the write: with SIGTTOU ignored and without blocking, the write
  // can neither stop the process nor hold it.
  if (in_foreground(fd)) {
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    const bool ignoring = sigaction(SIGTTOU, &ignore, &old) == 0;
    const ssize_t n = write(fd, "\a", 1);
    (void)n;
    if (ignoring) sigaction(SIGTTOU, &old, nullptr);
  }
  close(fd);
}

}  // namespace declgen::host
