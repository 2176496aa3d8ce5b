// Helpers of the robustness tests: temporary directories, files, running the built declgen in a
// child process with limits, and running a call on a stack of a fixed size.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace robust {

// A fresh directory under /tmp, removed with everything in it at the end of the scope.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/declgen-robust-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    chmod(path_.c_str(), 0700);
    const std::string cmd = "chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", path_.c_str());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The names in a directory, "." and ".." left out.
inline std::set<std::string> list_dir(const std::string& path) {
  std::set<std::string> names;
  DIR* d = opendir(path.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.insert(n);
  }
  closedir(d);
  return names;
}

struct RunOptions {
  std::string cwd;
  std::vector<std::string> args;
  std::optional<rlim_t> file_size_limit;  // RLIMIT_FSIZE in the child
  bool ignore_sigxfsz = false;
  std::optional<uid_t> uid;  // run as this user (and its group), for a root that must not be
  std::vector<int> ignored_signals;  // ignored when the program starts (nohup's SIGHUP, say)
  std::optional<rlim_t> open_files;  // RLIMIT_NOFILE in the child
  // Standard output and error in place of the pipes: a file opened for writing (/dev/full, say),
  // or closed when empty; RunResult's out or err is then empty.
  std::optional<std::string> stdout_to, stderr_to;
};

inline RunOptions in_dir(const std::string& cwd, std::vector<std::string> args) {
  RunOptions o;
  o.cwd = cwd;
  o.args = std::move(args);
  return o;
}

struct RunResult {
  bool started = false;  // false: the child could not become the user or exec the program
  std::string why_not;   // then why
  int status = -1;       // exit status, or -1 when a signal ended it
  int signal = 0;        // the signal that ended it
  std::string out, err;
};

// Starts `program` with the options; stdout and stderr go to pipes (which no file-size limit
// touches) unless the options say otherwise, stdin is /dev/null. `on_started` runs in the parent
// once the child has become the program, while it runs.
inline RunResult run(const std::string& program, const RunOptions& o,
                     const std::function<void(pid_t)>& on_started = {}) {
  RunResult r;
  int out[2], err[2], report[2];
  if (pipe(out) != 0 || pipe(err) != 0 || pipe2(report, O_CLOEXEC) != 0) {
    r.why_not = "pipe failed";
    return r;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    auto die = [&](const char* what) {
      const std::string m = std::string(what) + ": " + std::strerror(errno);
      ssize_t n = write(report[1], m.data(), m.size());
      (void)n;
      _exit(127);
    };
    dup2(out[1], 1);
    dup2(err[1], 2);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    close(out[0]);
    close(err[0]);
    close(report[0]);
    for (const auto& [fd, to] : {std::pair{1, &o.stdout_to}, std::pair{2, &o.stderr_to}}) {
      if (!*to) continue;
      if ((*to)->empty()) {
        close(fd);
        continue;
      }
      const int file = open((*to)->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (file < 0 || dup2(file, fd) < 0) die("open");
      close(file);
    }
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (o.file_size_limit) {
      const rlimit l{*o.file_size_limit, *o.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &l) != 0) die("setrlimit");
    }
    signal(SIGXFSZ, o.ignore_sigxfsz ? SIG_IGN : SIG_DFL);
    for (const int sig : o.ignored_signals) signal(sig, SIG_IGN);
    if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) die("chdir");
    if (o.uid) {
      if (setgroups(0, nullptr) != 0 || setgid(*o.uid) != 0 || setuid(*o.uid) != 0) die("setuid");
    }
    if (o.open_files) {
      // The report pipe has its descriptor already: it leaves the standard three alone.
      const rlimit l{*o.open_files, *o.open_files};
      if (setrlimit(RLIMIT_NOFILE, &l) != 0) die("setrlimit");
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : o.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    die("exec");
  }
  close(out[1]);
  close(err[1]);
  close(report[1]);
  if (pid < 0) {
    r.why_not = "fork failed";
    return r;
  }
  // The report pipe closes at the exec (or says why there was none): only then is the child the
  // program, which `on_started` may signal.
  std::string why;
  for (;;) {
    char buf[512];
    const ssize_t n = read(report[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    why.append(buf, static_cast<std::size_t>(n));
  }
  close(report[0]);
  if (on_started && why.empty()) on_started(pid);
  // Read both pipes to their ends.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open_fds = 2;
  while (open_fds > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  int ws = 0;
  while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  if (!why.empty()) {
    r.why_not = why;
    return r;
  }
  r.started = true;
  if (WIFEXITED(ws)) r.status = WEXITSTATUS(ws);
  if (WIFSIGNALED(ws)) r.signal = WTERMSIG(ws);
  return r;
}

// Runs `fn` on a thread whose stack is `bytes` large (the default 8 MB of a main thread), so
// that a depth that grows with the input shows as a crash whatever `ulimit -s` says.
inline void on_stack_of(std::size_t bytes, const std::function<void()>& fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  struct Call {
    const std::function<void()>* fn;
    std::exception_ptr error;
  } call{&fn, nullptr};
  pthread_t thread;
  const int rc = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        auto* c = static_cast<Call*>(p);
        try {
          (*c->fn)();
        } catch (...) {
          c->error = std::current_exception();
        }
        return nullptr;
      },
      &call);
  pthread_attr_destroy(&attr);
  if (rc != 0) throw std::runtime_error("pthread_create failed");
  pthread_join(thread, nullptr);
  if (call.error) std::rethrow_exception(call.error);
}

inline constexpr std::size_t kDefaultStack = 8 * 1024 * 1024;

}  // namespace robust
