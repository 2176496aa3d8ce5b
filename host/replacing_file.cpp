#include "host/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace declgen::host {
namespace {

// What an ending signal has to undo before the process ends: the temporary file being written,
// and whatever the program asked for.
const char* volatile temp_path = nullptr;
void (*volatile undo_hook)() = nullptr;

// The signals whose default action ends the process, SIGKILL and SIGSTOP aside; the real-time
// signals are added at run time.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The signals that an instruction raises in the process itself. They are not held back but
// while the temporary file is made or put away (a fault while blocked would end the process
// without the handler), and after the cleanup a fault goes on to the handler that was there
// before, such as a sanitizer's, which reports it.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

bool is_fault(int sig) {
  for (const int f : kFaultSignals) {
    if (sig == f) return true;
  }
  return false;
}

// The handlers in place before ours, for the fault signals.
struct sigaction previous[sizeof kFaultSignals / sizeof kFaultSignals[0]];

template <typename F>
void for_each_ending_signal(F f) {
  for (const int sig : kEndingSignals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for_each_ending_signal([&](int sig) { sigaddset(&set, sig); });
  return set;
}

// Hands a fault signal on to the handler that was there before ours; false when that was the
// default action.
bool hand_on(int sig, siginfo_t* info, void* context) {
  for (std::size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i) {
    if (kFaultSignals[i] != sig) continue;
    const struct sigaction before = previous[i];
    if ((before.sa_flags & SA_SIGINFO) == 0 &&
        (before.sa_handler == SIG_DFL || before.sa_handler == SIG_IGN)) {
      return false;
    }
    // Out of the way first: a fault that comes again goes straight to it.
    sigaction(sig, &before, nullptr);
    if ((before.sa_flags & SA_SIGINFO) != 0) {
      before.sa_sigaction(sig, info, context);
    } else {
      before.sa_handler(sig);
    }
    return true;
  }
  return false;
}

// Async-signal-safe calls only.
extern "C" void on_ending_signal(int sig, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  if (const char* path = temp_path) {
    unlink(path);
    temp_path = nullptr;
  }
  if (void (*undo)() = undo_hook) undo();
  // A fault signal sent by a process (kill, raise) is no fault of this one: it ends it as the
  // other signals do. (A sanitizer's handler, met in its exit-time leak check, could even wait
  // for ever.)
  const bool raised_here = info != nullptr && info->si_code > 0;
  if (is_fault(sig) && raised_here && hand_on(sig, info, context)) {
    errno = saved_errno;
    return;
  }
  raise_with_default_action(sig);
  _exit(128 + sig);
}

// A stack for the handler when the program has none of its own, so that a stack overflow still
// cleans up.
alignas(16) char signal_stack[64 * 1024];

void ensure_signal_stack() {
  stack_t now;
  if (sigaltstack(nullptr, &now) != 0 || (now.ss_flags & SS_DISABLE) == 0) return;
  stack_t ours{};
  ours.ss_sp = signal_stack;
  ours.ss_size = sizeof signal_stack;
  sigaltstack(&ours, nullptr);
}

// Every signal the handler catches, held while the temporary file and its recorded name could
// disagree: while the file is made and named, renamed, or removed. The fault signals and SIGTRAP
// and SIGSYS are held too, for they can come from outside (kill) as well as from an instruction.
// One that an instruction of these few calls raised while held would end the process by its
// default action, leaving the file behind; but it would not hang, and these calls touch no memory
// of the program's but the name.
class EverySignalHeld {
 public:
  EverySignalHeld() {
    const sigset_t set = ending_set();
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~EverySignalHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  EverySignalHeld(const EverySignalHeld&) = delete;
  EverySignalHeld& operator=(const EverySignalHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace

void raise_with_default_action(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
}

void install_fatal_signal_handlers(void (*undo)()) {
  undo_hook = undo;
  ensure_signal_stack();
  signal(SIGPIPE, SIG_DFL);
  struct sigaction act {};
  act.sa_sigaction = on_ending_signal;
  act.sa_flags = SA_SIGINFO | SA_ONSTACK;
  act.sa_mask = ending_set();
  for_each_ending_signal([&](int sig) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0) return;
    if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_IGN) return;
    // A signal that cannot be caught here (one reserved by a debugger, say) is left as it is.
    if (sigaction(sig, &act, nullptr) != 0) return;
    for (std::size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i) {
      if (kFaultSignals[i] == sig) previous[i] = old;
    }
  });
}

FatalSignalsHeld::FatalSignalsHeld() {
  sigset_t set = ending_set();
  for (const int sig : kFaultSignals) sigdelset(&set, sig);
  sigdelset(&set, SIGTRAP);
  sigdelset(&set, SIGSYS);
  sigprocmask(SIG_BLOCK, &set, &old_);
}

FatalSignalsHeld::~FatalSignalsHeld() {
  sigprocmask(SIG_SETMASK, &old_, nullptr);
}

ReplacingFile::ReplacingFile(const std::string& path) : path_(path) {
  // What is there now: a FIFO or a device is written in place (a reader may wait on it, and a
  // device node is not ours to replace); a directory or a socket cannot take the file. Anything
  // else, a symbolic link included, is replaced.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return;
    }
    if (S_ISSOCK(st.st_mode)) {
      errno = ENXIO;  // what open(2) says of a socket
      return;
    }
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
      open_in_place();
      if (in_place_) return;  // fd() < 0 when it could not be opened, errno telling why
    }
  }
  const std::size_t slash = path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  temp_ = path.substr(0, base);
  temp_ += '.';
  temp_.append(path, base);
  temp_ += ".XXXXXX";
  {
    const EverySignalHeld held;
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) return;
    temp_path = temp_.c_str();
    recorded_ = true;
  }
  // The permissions of the regular file replaced (or named by the link replaced), else those of
  // a newly created file.
  mode_t mode;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    mode = st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(fd_, mode) != 0) {
    const int err = errno;
    close(fd_);
    fd_ = -1;
    errno = err;
  }
}

void ReplacingFile::open_in_place() {
  // Without blocking, so that a FIFO that no one reads is an error (ENXIO) at once rather than a
  // wait; the writes then block as usual.
  const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  in_place_ = true;
  if (fd < 0) return;
  struct stat st;
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    close(fd);
    errno = err;
    return;
  }
  if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode)) {
    // Replaced by something else since it was looked at: that is replaced in turn.
    close(fd);
    in_place_ = false;
    return;
  }
  fd_ = fd;
}

ReplacingFile::~ReplacingFile() {
  if (old_.fd >= 0) close(old_.fd);
  if (stream_ != nullptr) {
    std::fclose(stream_);
  } else if (fd_ >= 0) {
    close(fd_);
  }
  if (!recorded_) return;
  const EverySignalHeld held;
  unlink(temp_.c_str());
  temp_path = nullptr;
}

std::FILE* ReplacingFile::stream() {
  if (stream_ == nullptr && fd_ >= 0) {
    stream_ = fdopen(fd_, "wb");
    if (stream_ == nullptr) {
      const int err = errno;
      close(fd_);
      fd_ = -1;
      errno = err;
    }
  }
  return stream_;
}

int ReplacingFile::commit() {
  int err = 0;
  if (stream_ != nullptr) {
    errno = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) err = errno != 0 ? errno : EIO;
    if (std::fclose(stream_) != 0 && err == 0) err = errno;
    stream_ = nullptr;
  } else if (fd_ < 0) {
    return EBADF;
  } else if (close(fd_) != 0) {
    err = errno;
  }
  fd_ = -1;
  if (err != 0 || in_place_) return err;
  if (old_.tracked ? old_.same && old_.written == old_.size : same_as_old()) {
    // The old file stays as it is, inode and times: nothing that depends on it is out of date.
    const EverySignalHeld held;
    unlink(temp_.c_str());
    temp_path = nullptr;
    recorded_ = false;
    unchanged_ = true;
    return 0;
  }
  const EverySignalHeld held;
  if (rename(temp_.c_str(), path_.c_str()) != 0) return errno;
  temp_path = nullptr;
  recorded_ = false;
  return 0;
}

namespace {

// Reads `n` bytes (fewer only at the end of the file); -1 on an error.
ssize_t read_full(int fd, char* to, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = read(fd, to + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// The old file open for reading, and its size, when it is a regular file at `path` itself (a
// symbolic link is replaced, whatever it names); -1 otherwise.
int open_old_file(const std::string& path, off_t& size) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  size = st.st_size;
  return fd;
}

}  // namespace

int ReplacingFile::write(std::string_view bytes) {
  if (fd_ < 0) return EBADF;
  compare_with_old(bytes);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void ReplacingFile::compare_with_old(std::string_view bytes) {
  if (!old_.tracked) {
    old_.tracked = true;
    if (!in_place_) old_.fd = open_old_file(path_, old_.size);
    old_.same = old_.fd >= 0;
  }
  if (old_.same) {
    // Past the old file's end, or a byte that differs: no more reading.
    const auto n = static_cast<off_t>(bytes.size());
    old_.same = old_.written + n <= old_.size;
    if (old_.same && n > 0) {
      old_.buffer.resize(bytes.size());
      old_.same = read_full(old_.fd, old_.buffer.data(), bytes.size()) == n &&
                  std::memcmp(old_.buffer.data(), bytes.data(), bytes.size()) == 0;
    }
  }
  old_.written += static_cast<off_t>(bytes.size());
  if (!old_.same && old_.fd >= 0) {
    close(old_.fd);
    old_.fd = -1;
    old_.buffer = std::string();
  }
}

// For a file written through fd() or stream(): the new file read back beside the old one.
bool ReplacingFile::same_as_old() const {
  // Only an old file of the new file's size is read, and only as far as the first difference.
  const int fresh = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fresh < 0) return false;
  struct stat fresh_st;
  off_t old_size = 0;
  const int old = fstat(fresh, &fresh_st) == 0 ? open_old_file(path_, old_size) : -1;
  bool same = old >= 0 && old_size == fresh_st.st_size;
  char a[16384], b[16384];
  for (off_t left = fresh_st.st_size; same && left > 0;) {
    const std::size_t n =
        left < static_cast<off_t>(sizeof a) ? static_cast<std::size_t>(left) : sizeof a;
    same = read_full(fresh, a, n) == static_cast<ssize_t>(n) &&
           read_full(old, b, n) == static_cast<ssize_t>(n) && std::memcmp(a, b, n) == 0;
    left -= static_cast<off_t>(n);
  }
  if (old >= 0) close(old);
  close(fresh);
  return same;
}

}  // namespace declgen::host
