/*
 * Writes output under a temporary name and renames it over the target once complete. The
 * constructor creates the file and records its name in a global, commit() closes and renames it,
 * and the destructor removes what was not committed. The signal handler reads that global, so it
 * changes only with the fatal signals blocked.
 */
#include "output_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dotline::draw {
namespace {

// The temporary file being written; recorded and cleared with the fatal signals blocked, so
// that no signal finds a file without its name.
const char* volatile temp_path = nullptr;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

sigset_t fatal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kFatalSignals) sigaddset(&set, sig);
  return set;
}

class FatalSignalsHeld {
 public:
  FatalSignalsHeld() {
    const sigset_t set = fatal_set();
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~FatalSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  FatalSignalsHeld(const FatalSignalsHeld&) = delete;
  FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// Async-signal-safe calls only.
extern "C" void on_fatal_signal(int sig) {
  if (const char* path = temp_path) unlink(path);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  // The handled signal is blocked while its handler runs, so without this raise() would leave it
  // pending and the default action would not end the process.
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);
}

}  // namespace

void install_signal_handlers() {
  struct sigaction act {};
  act.sa_handler = on_fatal_signal;
  act.sa_mask = fatal_set();
  for (const int sig : kFatalSignals) {
    struct sigaction old {};
    // A signal ignored at start, as under nohup, stays ignored.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &act, nullptr);
  }
  signal(SIGPIPE, SIG_DFL);
}

ReplacingFile::ReplacingFile(const std::string& path) : path_(path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  // The name stays in the target's folder, so rename() does not cross file systems: "out/a.png"
  // gives base 4 and "out/.a.png.XXXXXX".
  temp_ = path.substr(0, base);
  temp_ += '.';
  temp_.append(path, base);
  temp_ += ".XXXXXX";
  int fd;
  {
    const FatalSignalsHeld held;
    fd = mkostemp(temp_.data(), O_CLOEXEC);
    if (fd < 0) return;
    // This points into temp_'s own buffer, so temp_ must not change while the name is recorded.
    temp_path = temp_.c_str();
    recorded_ = true;
  }
  struct stat st;
  mode_t mode;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    mode = st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);
  } else {
    // The mask can only be read by setting it, so it is put back at once; 022 gives mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(fd, mode) != 0 || (stream_ = fdopen(fd, "wb")) == nullptr) {
    const int err = errno;
    close(fd);
    errno = err;
  }
}

ReplacingFile::~ReplacingFile() {
  if (stream_) std::fclose(stream_);
  if (!recorded_) return;
  const FatalSignalsHeld held;
  unlink(temp_.c_str());
  temp_path = nullptr;
}

int ReplacingFile::commit() {
  int err = std::fflush(stream_) == 0 && !std::ferror(stream_) ? 0 : (errno ? errno : EIO);
  if (std::fclose(stream_) != 0 && err == 0) err = errno;
  stream_ = nullptr;
  // recorded_ is still true here, so the destructor removes the temporary file.
  if (err != 0) return err;
  const FatalSignalsHeld held;
  if (rename(temp_.c_str(), path_.c_str()) != 0) return errno;
  temp_path = nullptr;
  recorded_ = false;
  return 0;
}

}  // namespace dotline::draw
