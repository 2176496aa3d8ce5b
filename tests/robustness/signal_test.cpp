// Signals around the built tools: SIGTERM and SIGINT at random moments of declgen's and
// dotline-draw's runs, which must leave the old output or the new one, whole, and no temporary
// file; and declgen's key wait on a pseudo-terminal, which must give the terminal back as it
// found it however the wait ends, and must not wait at all in a background process group.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include "app/translate.h"
#include "host/replacing_file.h"
#include "tests/robustness/util.h"

namespace {

using Clock = std::chrono::steady_clock;
using robust::RunOptions;
using robust::RunResult;

// Names beside `file` that look like its temporary files: "." + name + "." + six characters.
std::set<std::string> temporaries(const std::string& dir, const std::string& file) {
  std::set<std::string> t;
  for (const std::string& n : robust::list_dir(dir)) {
    if (n.rfind("." + file + ".", 0) == 0) t.insert(n);
  }
  return t;
}

// What the runs of a kill loop came to.
struct Tally {
  std::mutex m;
  int runs = 0, completed = 0, killed_old_kept = 0, killed_new_in_place = 0, fault_count = 0;
  std::vector<std::string> faults;  // the first few
  void fault(const std::string& what) {
    std::lock_guard<std::mutex> lock(m);
    ++fault_count;
    if (faults.size() < 5) faults.push_back(what);
  }
};

struct KillLoop {
  std::vector<int> signals = {SIGTERM, SIGINT};  // sent in turn
  std::string program;
  std::vector<std::string> args;
  std::string file;  // the output, in the run's directory
  std::string old_bytes, new_bytes;
  std::function<void(const std::string& dir)> lay_out;  // everything but the output
};

// Runs `loop` `runs` times on `workers` threads, each in a folder of its own, with its signals in
// turn at a moment drawn evenly from 1.1 times the length of a run alone (the runs at the same
// time are slower). Core dumps are off in the runs.
void kill_loop(const KillLoop& loop, int runs, int workers, Tally& tally) {
  robust::TempDir base;
  // How long a whole run takes.
  const std::string probe = base / "probe";
  ASSERT_EQ(mkdir(probe.c_str(), 0755), 0);
  loop.lay_out(probe);
  const auto t0 = Clock::now();
  const RunResult whole = robust::run(loop.program, robust::in_dir(probe, loop.args));
  const auto length = Clock::now() - t0;
  ASSERT_TRUE(whole.started) << whole.why_not;
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_TRUE(robust::read_file(probe + "/" + loop.file) == loop.new_bytes);
  const auto span_us =
      std::chrono::duration_cast<std::chrono::microseconds>(length).count() * 11 / 10;

  std::atomic<int> next{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      const std::string dir = base / ("w" + std::to_string(w));
      mkdir(dir.c_str(), 0755);
      loop.lay_out(dir);
      std::mt19937 random(1234 + w);
      std::uniform_int_distribution<long> moment(0, span_us);
      for (int i; (i = next++) < runs;) {
        const int sig = loop.signals[static_cast<std::size_t>(i) % loop.signals.size()];
        robust::write_file(dir + "/" + loop.file, loop.old_bytes);
        const long wait_us = moment(random);
        const RunResult r =
            robust::run(loop.program, robust::in_dir(dir, loop.args), [&](pid_t pid) {
              std::this_thread::sleep_for(std::chrono::microseconds(wait_us));
              kill(pid, sig);
            });
        const std::optional<std::string> now = robust::read_file(dir + "/" + loop.file);
        const bool is_old = now == loop.old_bytes, is_new = now == loop.new_bytes;
        const std::string run = "run " + std::to_string(i) + " (signal " + std::to_string(sig) +
                                " after " + std::to_string(wait_us) + " us): ";
        if (!r.started) {
          tally.fault(run + "not started: " + r.why_not);
          continue;
        }
        const bool killed = r.signal == sig;
        if (!killed && r.signal != 0) tally.fault(run + "died of another signal");
        if (!killed && r.status != 0) tally.fault(run + "failed: " + r.err);
        if (!killed && !is_new) tally.fault(run + "completed without the new file");
        if (!is_old && !is_new) tally.fault(run + "the file is neither the old nor the new one");
        if (const auto left = temporaries(dir, loop.file); !left.empty()) {
          tally.fault(run + "left " + *left.begin());
          for (const std::string& n : left) unlink((dir + "/" + n).c_str());
        }
        std::lock_guard<std::mutex> lock(tally.m);
        ++tally.runs;
        if (!killed) {
          ++tally.completed;
        } else if (is_old) {
          ++tally.killed_old_kept;
        } else if (is_new) {
          ++tally.killed_new_in_place;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
}

void report(const char* what, Tally& t) {
  std::printf(
      "%s: %d runs: %d completed, %d killed with the old file kept, %d killed after the "
      "new file was in place; %d faults\n",
      what, t.runs, t.completed, t.killed_old_kept, t.killed_new_in_place, t.fault_count);
  for (const std::string& f : t.faults) ADD_FAILURE() << f;
}

constexpr int kRuns = 320;
constexpr int kWorkers = 4;
// The other signals whose default action ends the process, in a shorter loop each.
const std::vector<int> kOtherSignals = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};
constexpr int kOtherRuns = 120;
// Those that an instruction of the process itself can raise too (a breakpoint, a system call a
// filter forbids, a fault), here sent from outside; in a longer loop, for the moment at which the
// temporary file is made is short.
const std::vector<int> kFaultSignals = {SIGTRAP, SIGSYS, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kFaultRuns = 360;

// In a sanitizer build the runtime catches SIGSEGV, SIGBUS and SIGFPE from its start, before the
// tools' handlers are in place, and one sent while it sets itself up can leave it waiting for
// ever on a lock of its own. For the loops that send them, the runs leave those signals to the
// tools' handlers alone, which is what the loops are about.
class FaultSignalsLeftToTheTools {
 public:
  FaultSignalsLeftToTheTools() {
#ifdef DECLGEN_SANITIZE
    const char* now = std::getenv("ASAN_OPTIONS");
    if (now != nullptr) old_ = now;
    std::string options = old_.value_or("");
    if (!options.empty()) options += ':';
    options += "handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
#endif
  }
  ~FaultSignalsLeftToTheTools() {
#ifdef DECLGEN_SANITIZE
    if (old_) {
      setenv("ASAN_OPTIONS", old_->c_str(), 1);
    } else {
      unsetenv("ASAN_OPTIONS");
    }
#endif
  }
  FaultSignalsLeftToTheTools(const FaultSignalsLeftToTheTools&) = delete;
  FaultSignalsLeftToTheTools& operator=(const FaultSignalsLeftToTheTools&) = delete;

 private:
  std::optional<std::string> old_;
};

// Some 60 KB of source (a comment fills it up) and 9.6 MB of C.
std::string large_source() {
  std::string names, flows, args;
  for (int i = 1; i <= 300; ++i) {
    if (i > 1) names += ',';
    names += 'a';
    names += std::to_string(i);
    flows += i > 1 ? ",i" : "i";
  }
  for (int j = 0; j < 3000; ++j) args += j ? ",integer" : "integer";
  std::string source = "global domains\n  " + names + " = f(" + args +
                       ")\nglobal predicates\n  p(" + names + ") - (" + flows + ") language c\n/*";
  source.append(60000 - source.size(), '.');
  source += "*/\n";
  return source;
}

KillLoop declgen_loop() {
  const std::string source = large_source();
  EXPECT_LT(source.size(), declgen::kMaxSourceBytes);
  KillLoop loop;
  loop.program = DECLGEN_BIN;
  loop.args = {"name"};
  loop.file = "NAME.C";
  loop.old_bytes = "/* the NAME.C of an earlier run */\n";
  loop.new_bytes = declgen::translate(source, "NAME.C").c_text;
  loop.lay_out = [source](const std::string& dir) {
    robust::write_file(dir + "/NAME.PRO", source);
  };
  return loop;
}

TEST(Signals, DeclgenKilledAtRandomMoments) {
  const KillLoop loop = declgen_loop();
  Tally tally;
  kill_loop(loop, kRuns, kWorkers, tally);
  report("declgen", tally);
  EXPECT_EQ(tally.runs, kRuns);
  EXPECT_GT(tally.killed_old_kept, 0);
}

TEST(Signals, DeclgenKilledByOtherEndingSignals) {
  KillLoop loop = declgen_loop();
  loop.signals = kOtherSignals;
  Tally tally;
  kill_loop(loop, kOtherRuns, kWorkers, tally);
  report("declgen, other signals", tally);
  EXPECT_EQ(tally.runs, kOtherRuns);
  EXPECT_GT(tally.killed_old_kept, 0);
}

TEST(Signals, DeclgenKilledByFaultSignalsFromOutside) {
  const FaultSignalsLeftToTheTools sanitizer_aside;
  KillLoop loop = declgen_loop();
  loop.signals = kFaultSignals;
  Tally tally;
  kill_loop(loop, kFaultRuns, kWorkers, tally);
  report("declgen, fault signals", tally);
  EXPECT_EQ(tally.runs, kFaultRuns);
  EXPECT_GT(tally.killed_old_kept, 0);
}

#ifdef DOTLINE_DRAW_BIN
KillLoop dotline_draw_loop() {
  const std::string examples = std::string(DECLGEN_SOURCE_DIR) + "/examples/dotline/";
  KillLoop loop;
  loop.program = DOTLINE_DRAW_BIN;
  loop.args = {"--png", "picture.png", examples + "ega64k.draw"};
  loop.file = "picture.png";
  loop.old_bytes = *robust::read_file(examples + "ega16.png");
  loop.new_bytes = *robust::read_file(examples + "ega64k.png");
  loop.lay_out = [](const std::string&) {};
  return loop;
}

TEST(Signals, DotlineDrawKilledAtRandomMoments) {
  const KillLoop loop = dotline_draw_loop();
  Tally tally;
  kill_loop(loop, kRuns, kWorkers, tally);
  report("dotline-draw", tally);
  EXPECT_EQ(tally.runs, kRuns);
  EXPECT_GT(tally.killed_old_kept, 0);
}

TEST(Signals, DotlineDrawKilledByOtherEndingSignals) {
  KillLoop loop = dotline_draw_loop();
  loop.signals = kOtherSignals;
  Tally tally;
  kill_loop(loop, kOtherRuns, kWorkers, tally);
  report("dotline-draw, other signals", tally);
  EXPECT_EQ(tally.runs, kOtherRuns);
  EXPECT_GT(tally.killed_old_kept, 0);
}

TEST(Signals, DotlineDrawKilledByFaultSignalsFromOutside) {
  const FaultSignalsLeftToTheTools sanitizer_aside;
  KillLoop loop = dotline_draw_loop();
  loop.signals = kFaultSignals;
  Tally tally;
  kill_loop(loop, kFaultRuns, kWorkers, tally);
  report("dotline-draw, fault signals", tally);
  EXPECT_EQ(tally.runs, kFaultRuns);
  EXPECT_GT(tally.killed_old_kept, 0);
}
#endif

// Runs declgen on the large source with `o` and sends `sig` as soon as its temporary file has
// received its first bytes; false when the file never grew.
bool kill_while_writing(const std::string& dir, RunOptions o, int sig, RunResult& r) {
  bool seen = false;
  r = robust::run(DECLGEN_BIN, o, [&](pid_t pid) {
    const auto give_up = Clock::now() + std::chrono::seconds(60);
    while (!seen && Clock::now() < give_up) {
      for (const std::string& t : temporaries(dir, "NAME.C")) {
        struct stat st;
        if (stat((dir + "/" + t).c_str(), &st) == 0 && st.st_size > 0) seen = true;
      }
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    kill(pid, sig);
  });
  return seen;
}

// Every signal whose default action ends the process, sent while NAME.C is being written: the
// old file stays, no temporary file is left, and the signal ends declgen, SIGSEGV, SIGBUS,
// SIGFPE and SIGILL too (sent by kill, they are no fault of declgen's; see RealFault).
TEST(Signals, EveryEndingSignalWhileWriting) {
  const KillLoop loop = declgen_loop();
  robust::TempDir dir;
  loop.lay_out(dir.path());
  std::vector<int> signals = {
      SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,  SIGABRT,      SIGBUS,  SIGFPE,  SIGUSR1,
      SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,  SIGSTKFLT,    SIGXCPU, SIGXFSZ, SIGVTALRM,
      SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
  for (const int sig : signals) {
    SCOPED_TRACE(std::string("signal ") + std::to_string(sig) + " (" + strsignal(sig) + ")");
    robust::write_file(dir / "NAME.C", loop.old_bytes);
    RunResult r;
    ASSERT_TRUE(kill_while_writing(dir.path(), robust::in_dir(dir.path(), {"name"}), sig, r))
        << "the temporary file never grew";
    ASSERT_TRUE(r.started) << r.why_not;
    EXPECT_EQ(r.signal, sig) << "status " << r.status << ", stderr:\n" << r.err;
    EXPECT_TRUE(robust::read_file(dir / "NAME.C") == loop.old_bytes) << "NAME.C changed";
    EXPECT_EQ(temporaries(dir.path(), "NAME.C"), std::set<std::string>{});
  }
}

// A real fault while a file is being written: the temporary file is removed, and the fault goes
// on to the handler that was there before, in a sanitizer build the sanitizer's, which reports
// it; else to the default action.
TEST(Signals, RealFaultRemovesTheTemporaryFile) {
  robust::TempDir dir, logs;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const int err = open((logs / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(3);
    declgen::host::install_fatal_signal_handlers();
    declgen::host::ReplacingFile file(dir / "OUT");
    if (file.fd() < 0) _exit(3);
    // Not null, which the undefined-behaviour sanitizer would catch first: a store to the first
    // page, which no process has.
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
    _exit(4);
  }
  int ws = 0;
  ASSERT_EQ(waitpid(pid, &ws, 0), pid);
#ifdef DECLGEN_SANITIZE
  EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) != 3 && WEXITSTATUS(ws) != 4) << ws;
  EXPECT_NE(robust::read_file(logs / "err").value_or("").find("SEGV"), std::string::npos);
#else
  EXPECT_TRUE(WIFSIGNALED(ws) && WTERMSIG(ws) == SIGSEGV) << ws;
#endif
  EXPECT_EQ(robust::list_dir(dir.path()), std::set<std::string>{});
}

// A signal ignored when declgen starts stays ignored (nohup's SIGHUP; SIGINT and SIGQUIT of a
// background job without job control); SIGPIPE is set to its default action all the same.
TEST(Signals, IgnoredAtStart) {
  const KillLoop loop = declgen_loop();
  robust::TempDir dir;
  loop.lay_out(dir.path());
  for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) {
    SCOPED_TRACE(strsignal(sig));
    robust::write_file(dir / "NAME.C", loop.old_bytes);
    RunOptions o = robust::in_dir(dir.path(), {"name"});
    o.ignored_signals = {sig};
    RunResult r;
    ASSERT_TRUE(kill_while_writing(dir.path(), o, sig, r)) << "the temporary file never grew";
    ASSERT_TRUE(r.started) << r.why_not;
    if (sig == SIGPIPE) {
      EXPECT_EQ(r.signal, SIGPIPE);
      EXPECT_TRUE(robust::read_file(dir / "NAME.C") == loop.old_bytes) << "NAME.C changed";
    } else {
      EXPECT_EQ(r.signal, 0);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(robust::read_file(dir / "NAME.C") == loop.new_bytes) << "NAME.C not made";
    }
    EXPECT_EQ(temporaries(dir.path(), "NAME.C"), std::set<std::string>{});
  }
}

// Where the job's standard output and error go, if not to the terminal, and the terminal's
// TOSTOP flag (a background job that writes to the terminal is stopped).
struct JobOptions {
  std::string out, err;  // files; empty: the terminal
  bool tostop = false;
};

// A terminal and a small job-control shell on it: the shell is the session leader, and the job,
// declgen, runs in a process group of its own, in the foreground of the terminal or not, without
// core dumps. The shell reports every change of the job's state (waitpid with WUNTRACED) on a
// pipe. The terminal's mode is read from the terminal itself, never through a shell that might
// repair it.
class Terminal {
 public:
  Terminal(const std::string& dir, const char* name, bool foreground, const JobOptions& o = {}) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    if (o.tostop) {
      termios t;
      if (tcgetattr(slave_, &t) != 0) return;
      t.c_lflag |= TOSTOP;
      if (tcsetattr(slave_, TCSANOW, &t) != 0) return;
    }
    int report[2], pid_pipe[2];
    if (pipe(report) != 0 || pipe(pid_pipe) != 0) return;
    shell_ = fork();
    if (shell_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      close(report[0]);
      close(pid_pipe[0]);
      signal(SIGTTOU, SIG_IGN);
      const pid_t job = fork();
      if (job == 0) {
        setpgid(0, 0);
        if (foreground) tcsetpgrp(0, getpid());
        signal(SIGTTOU, SIG_DFL);
        if (chdir(dir.c_str()) != 0) _exit(127);
        for (const auto& [fd, path] : {std::pair{1, &o.out}, std::pair{2, &o.err}}) {
          if (path->empty()) continue;
          const int file = open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          if (file < 0 || dup2(file, fd) < 0) _exit(127);
          close(file);
        }
        execl(DECLGEN_BIN, DECLGEN_BIN, name, nullptr);
        _exit(127);
      }
      setpgid(job, job);
      if (foreground) tcsetpgrp(0, job);
      ssize_t n = write(pid_pipe[1], &job, sizeof job);
      for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) < 0) _exit(1);
        n = write(report[1], &status, sizeof status);
        if (!WIFSTOPPED(status)) _exit(0);
      }
      (void)n;
    }
    close(report[1]);
    close(pid_pipe[1]);
    report_ = report[0];
    if (read(pid_pipe[0], &job_, sizeof job_) != sizeof job_) job_ = -1;
    close(pid_pipe[0]);
  }
  ~Terminal() {
    if (job_ > 0) kill(job_, SIGKILL);
    if (shell_ > 0) {
      kill(shell_, SIGKILL);
      waitpid(shell_, nullptr, 0);
    }
    for (int fd : {master_, slave_, report_}) {
      if (fd >= 0) close(fd);
    }
  }
  bool ready() const { return job_ > 0; }
  pid_t job() const { return job_; }

  // What the job wrote, until `text` has arrived or `ms` have passed.
  bool read_until(const std::string& text, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (screen_.find(text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[256];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return false;
      screen_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }
  const std::string& screen() const { return screen_; }
  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Whether echo and canonical mode are on.
  bool cooked() const {
    termios t;
    return tcgetattr(slave_, &t) == 0 && (t.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
  }
  // Waits until the terminal is `cooked` or not.
  bool wait_cooked(bool want, int ms) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (cooked() != want) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // The next state change of the job, or nothing within `ms`.
  std::optional<int> next_state(int ms) {
    pollfd p{report_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return std::nullopt;
    int status = 0;
    if (read(report_, &status, sizeof status) != sizeof status) return std::nullopt;
    if (!WIFSTOPPED(status)) job_ = -1;
    return status;
  }

 private:
  int master_ = -1, slave_ = -1, report_ = -1;
  pid_t shell_ = -1, job_ = -1;
  std::string screen_;
};

class KeyWait : public ::testing::Test {
 protected:
  robust::TempDir dir;
  void SetUp() override { robust::write_file(dir / "BAD.PRO", "domains\n d = integer\n e = (\n"); }
};

constexpr char kPrompt[] = "Press any key to continue";

// However the wait is ended by a signal, the terminal is as it was, its prompt is ended by a line
// break, and declgen dies of that signal.
TEST_F(KeyWait, ASignalRestoresTheTerminal) {
  struct Case {
    const char* what;
    int sig;
    const char* keys;  // typed on the terminal; null: the signal sent with kill
  };
  for (const Case c : {Case{"Ctrl-C", SIGINT, "\x03"}, Case{"Ctrl-\\", SIGQUIT, "\x1c"},
                       Case{"SIGTERM", SIGTERM, nullptr}, Case{"SIGHUP", SIGHUP, nullptr},
                       Case{"SIGUSR1", SIGUSR1, nullptr}, Case{"SIGALRM", SIGALRM, nullptr}}) {
    SCOPED_TRACE(c.what);
    Terminal term(dir.path(), "bad", true);
    ASSERT_TRUE(term.ready());
    ASSERT_TRUE(term.read_until(kPrompt, 5000)) << term.screen();
    ASSERT_TRUE(term.wait_cooked(false, 5000)) << "the key wait did not set the terminal";
    if (c.keys != nullptr) {
      term.type(c.keys);
    } else {
      kill(term.job(), c.sig);
    }
    const std::optional<int> status = term.next_state(5000);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.sig) << *status;
    EXPECT_TRUE(term.cooked()) << "echo or canonical mode left off";
    EXPECT_TRUE(term.read_until(std::string(kPrompt) + "\r\n", 2000)) << term.screen();
    EXPECT_EQ(robust::list_dir(dir.path()), std::set<std::string>{"BAD.PRO"});
  }
}

// While declgen waits, a prompt on standard error (a terminal) says so; after the key it is
// blanked out and the screen goes on at the start of its line. With standard error elsewhere
// there is no prompt, and the wait is the same.
TEST_F(KeyWait, Prompt) {
  {
    Terminal term(dir.path(), "bad", true);
    ASSERT_TRUE(term.ready());
    ASSERT_TRUE(term.read_until(std::string("     ^\r\n") + kPrompt, 5000)) << term.screen();
    EXPECT_FALSE(term.read_until("aborted", 200)) << "ended without a key";
    term.type("k");
    const std::string blanked =
        std::string(kPrompt) + "\r" + std::string(sizeof kPrompt - 1, ' ') + "\r>> Parsing aborted";
    EXPECT_TRUE(term.read_until(blanked, 5000)) << term.screen();
    const std::optional<int> done = term.next_state(5000);
    ASSERT_TRUE(done);
    EXPECT_TRUE(WIFEXITED(*done) && WEXITSTATUS(*done) == 1) << *done;
  }
  JobOptions o;
  o.err = dir / "err.txt";
  Terminal term(dir.path(), "bad", true, o);
  ASSERT_TRUE(term.ready());
  ASSERT_TRUE(term.read_until("locate place", 5000)) << term.screen();
  ASSERT_TRUE(term.wait_cooked(false, 5000)) << "the key wait did not set the terminal";
  term.type("k");
  ASSERT_TRUE(term.read_until(">> Parsing aborted", 5000)) << term.screen();
  ASSERT_TRUE(term.next_state(5000));
  EXPECT_EQ(term.screen().find(kPrompt), std::string::npos) << term.screen();
  EXPECT_EQ(
      robust::read_file(dir / "err.txt"),
      "BAD.PRO:3:6: error: expected a domain or a functor after '=', found '('\n e = (\n     ^\n");
}

// Ctrl-Z, and SIGTSTP, SIGTTIN and SIGTTOU sent with kill: the terminal is restored before the
// stop, and the wait is set up again after the continue; a key then ends it as usual. SIGSTOP
// cannot be caught: the terminal stays as the wait set it, and the wait goes on after the
// continue.
TEST_F(KeyWait, StopAndContinue) {
  struct Case {
    const char* what;
    int sig;
    const char* keys;  // typed on the terminal; null: the signal sent with kill
    bool restored;     // whether the terminal is cooked while the job is stopped
  };
  for (const Case c :
       {Case{"Ctrl-Z", SIGTSTP, "\x1a", true}, Case{"SIGTSTP", SIGTSTP, nullptr, true},
        Case{"SIGTTIN", SIGTTIN, nullptr, true}, Case{"SIGTTOU", SIGTTOU, nullptr, true},
        Case{"SIGSTOP", SIGSTOP, nullptr, false}}) {
    SCOPED_TRACE(c.what);
    Terminal term(dir.path(), "bad", true);
    ASSERT_TRUE(term.ready());
    ASSERT_TRUE(term.read_until("locate place", 5000)) << term.screen();
    ASSERT_TRUE(term.wait_cooked(false, 5000));
    if (c.keys != nullptr) {
      term.type(c.keys);
    } else {
      kill(term.job(), c.sig);
    }
    const std::optional<int> stopped = term.next_state(5000);
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(WIFSTOPPED(*stopped) && WSTOPSIG(*stopped) == c.sig) << *stopped;
    EXPECT_EQ(term.cooked(), c.restored) << "the terminal mode while stopped";
    kill(term.job(), SIGCONT);
    EXPECT_TRUE(term.wait_cooked(false, 5000)) << "the wait was not set up again";
    EXPECT_FALSE(term.read_until("aborted", 200)) << "ended without a key";
    term.type("k");
    ASSERT_TRUE(term.read_until(">> Parsing aborted", 5000)) << term.screen();
    EXPECT_TRUE(term.read_until(">> Parsing aborted\r\n\a", 2000)) << "no bell: " << term.screen();
    const std::optional<int> done = term.next_state(5000);
    ASSERT_TRUE(done);
    EXPECT_TRUE(WIFEXITED(*done) && WEXITSTATUS(*done) == 1) << *done;
    EXPECT_TRUE(term.cooked());
  }
}

// In a background process group declgen neither waits nor touches the terminal (which would
// stop it with SIGTTOU).
TEST_F(KeyWait, BackgroundDoesNotWait) {
  Terminal term(dir.path(), "bad", false);
  ASSERT_TRUE(term.ready());
  const std::optional<int> done = term.next_state(5000);
  ASSERT_TRUE(done) << "declgen is still running";
  EXPECT_TRUE(WIFEXITED(*done) && WEXITSTATUS(*done) == 1) << "status " << *done;
  EXPECT_TRUE(term.read_until(">> Parsing aborted", 2000)) << term.screen();
  EXPECT_TRUE(term.cooked());
}

// A background build with TOSTOP set on the terminal, the screen going to a file: declgen does
// not ring the bell there (the write would stop it with SIGTTOU) and ends by itself.
TEST_F(KeyWait, BackgroundWithTostopEndsByItself) {
  JobOptions o;
  o.out = dir / "out.txt";
  o.err = dir / "err.txt";
  o.tostop = true;
  Terminal term(dir.path(), "bad", false, o);
  ASSERT_TRUE(term.ready());
  const std::optional<int> done = term.next_state(5000);
  ASSERT_TRUE(done) << "declgen is still running";
  EXPECT_TRUE(WIFEXITED(*done) && WEXITSTATUS(*done) == 1) << "status " << *done;
  EXPECT_NE(robust::read_file(dir / "out.txt").value_or("").find(">> Parsing aborted"),
            std::string::npos);
  EXPECT_FALSE(term.read_until("\a", 200)) << "the bell rang from the background";
}

}  // namespace
