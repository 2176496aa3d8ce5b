#include "host/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace declgen::host {
namespace {

// What a fatal signal has to undo before the process ends: the temporary file being written,
// and whatever the program asked for.
const char* volatile temp_path = nullptr;
void (*volatile undo_hook)() = nullptr;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

sigset_t fatal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kFatalSignals) sigaddset(&set, sig);
  return set;
}

// Async-signal-safe calls only.
extern "C" void on_fatal_signal(int sig) {
  if (const char* path = temp_path) unlink(path);
  if (void (*undo)() = undo_hook) undo();
  raise_with_default_action(sig);
  _exit(128 + sig);
}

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
  struct sigaction act {};
  act.sa_handler = on_fatal_signal;
  act.sa_mask = fatal_set();
  for (const int sig : kFatalSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &act, nullptr);
  }
  signal(SIGPIPE, SIG_DFL);
}

FatalSignalsHeld::FatalSignalsHeld() {
  const sigset_t set = fatal_set();
  sigprocmask(SIG_BLOCK, &set, &old_);
}

FatalSignalsHeld::~FatalSignalsHeld() {
  sigprocmask(SIG_SETMASK, &old_, nullptr);
}

ReplacingFile::ReplacingFile(const std::string& path) : path_(path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  temp_ = path.substr(0, base);
  temp_ += '.';
  temp_.append(path, base);
  temp_ += ".XXXXXX";
  {
    const FatalSignalsHeld held;
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) return;
    temp_path = temp_.c_str();
    recorded_ = true;
  }
  // The permissions of the regular file replaced (or named by the link replaced), else those of
  // a newly created file.
  struct stat st;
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

ReplacingFile::~ReplacingFile() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
  } else if (fd_ >= 0) {
    close(fd_);
  }
  if (!recorded_) return;
  const FatalSignalsHeld held;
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
  if (err != 0) return err;
  const FatalSignalsHeld held;
  if (rename(temp_.c_str(), path_.c_str()) != 0) return errno;
  temp_path = nullptr;
  recorded_ = false;
  return 0;
}

}  // namespace declgen::host
