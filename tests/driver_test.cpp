// The declgen binary where the host matters: the key wait on a terminal, a source that is not a
// regular file, and a failed write.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/host.h"
#include "host/replacing_file.h"

namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string t = (fs::temp_directory_path() / "declgen-driver-XXXXXX").string();
    path_ = mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

// Starts declgen NAME in `dir`, its standard output thrown away.
pid_t start_declgen(const fs::path& dir, const char* name) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execl(DECLGEN_BIN, DECLGEN_BIN, name, nullptr);
    _exit(127);
  }
  return pid;
}

// Reads from `fd` until `text` has arrived or `ms` milliseconds have passed.
bool read_until(int fd, std::string& got, const std::string& text, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (got.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return got.find(text) != std::string::npos;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

TEST(Driver, SyntaxErrorWaitsForAKeyOnATerminal) {
  TempDir dir;
  dir.write("BAD.PRO", "clauses");
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    execl(DECLGEN_BIN, DECLGEN_BIN, "bad", nullptr);
    _exit(127);
  }
  std::string got;
  EXPECT_TRUE(read_until(master, got, "locate place", 5000)) << got;
  // Nothing more comes until a key is pressed.
  EXPECT_FALSE(read_until(master, got, "aborted", 300)) << got;
  ASSERT_EQ(write(master, "\x1b[A", 3), 3);  // one key: an escape sequence
  EXPECT_TRUE(read_until(master, got, ">> Parsing aborted", 5000)) << got;
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The terminal turns line ends into CR LF; the key was not echoed.
  EXPECT_NE(got.find("Syntax error in declsection\r\nAt position: 1 in source\r\n"),
            std::string::npos)
      << got;
  EXPECT_EQ(got.find("[A"), std::string::npos) << got;
  EXPECT_EQ(dir.files(), std::vector<std::string>{"BAD.PRO"});
}

TEST(Driver, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  std::string source = "global domains\n";
  for (int i = 0; i < 200; ++i) source += "  d" + std::to_string(i) + " = f(integer, real)\n";
  source += "global predicates\n  p(d0";
  for (int i = 1; i < 200; ++i) source += ",d" + std::to_string(i);
  source += ") - (i";
  for (int i = 1; i < 200; ++i) source += ",i";
  source += ") language c\n";
  dir.write("BIG.PRO", source);
  dir.write("BIG.C", "old contents\n");

  int out_pipe[2], err_pipe[2];
  ASSERT_EQ(pipe(out_pipe), 0);
  ASSERT_EQ(pipe(err_pipe), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A file-size limit far below the output: writing fails as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    execl(DECLGEN_BIN, DECLGEN_BIN, "big", nullptr);
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  std::string out, err;
  read_until(out_pipe[0], out, "\x01", 10000);
  read_until(err_pipe[0], err, "\x01", 10000);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(out, "\n--->SCAN\n--->PARSE\n--->ASSERT\n--->GEN C TYPES");
  EXPECT_EQ(err, "declgen: cannot write BIG.C: File too large\n");
  EXPECT_EQ(dir.read("BIG.C"), "old contents\n");
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"BIG.C", "BIG.PRO"}));
}

// What stands at the output name is replaced whole: a file (whose permission bits the new one
// keeps, without set-user-ID and set-group-ID, while another link to it keeps the old contents) or
// a symbolic link (the file it names is left alone); nothing else is left in the directory.
TEST(Driver, OutputReplacesWhatIsThere) {
  TempDir dir;
  dir.write("A.PRO", "global domains\n  a = integer\nglobal predicates\n  p(a) - (i) language c\n");
  dir.write("B.PRO", "global domains\n  b = real\nglobal predicates\n  q(b) - (o) language c\n");
  dir.write("A.C", "old a\n");
  ASSERT_EQ(chmod((dir.path() / "A.C").c_str(), 06750), 0);
  ASSERT_EQ(link((dir.path() / "A.C").c_str(), (dir.path() / "KEPT").c_str()), 0);
  dir.write("TARGET", "old b\n");
  ASSERT_EQ(symlink("TARGET", (dir.path() / "B.C").c_str()), 0);

  for (const char* name : {"a", "b"}) {
    const pid_t pid = start_declgen(dir.path(), name);
    ASSERT_GE(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
  }
  EXPECT_NE(dir.read("A.C").find("void far cdecl p_0(A a);"), std::string::npos) << dir.read("A.C");
  EXPECT_NE(dir.read("B.C").find("void far cdecl q_0(B *b);"), std::string::npos)
      << dir.read("B.C");
  struct stat st;
  ASSERT_EQ(lstat((dir.path() / "A.C").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u) << "permissions kept, set-user-ID and set-group-ID not";
  EXPECT_EQ(st.st_nlink, 1u);
  ASSERT_EQ(lstat((dir.path() / "B.C").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(dir.read("KEPT"), "old a\n");
  EXPECT_EQ(dir.read("TARGET"), "old b\n");
  EXPECT_EQ(dir.files(),
            (std::vector<std::string>{"A.C", "A.PRO", "B.C", "B.PRO", "KEPT", "TARGET"}));
}

// A NAME.C that already has the bytes is left as it is: same inode, same times, the same screen.
// One that differs in a byte, or is a byte longer or shorter, is replaced; a symbolic link to a
// file with the bytes is replaced by the file, as always.
TEST(Driver, UnchangedOutputIsLeftAlone) {
  TempDir dir;
  const std::string source =
      "global domains\n  a = f(integer)\nglobal predicates\n  p(a) - (i) language c\n";
  dir.write("A.PRO", source);
  const auto run = [&] {
    const pid_t pid = start_declgen(dir.path(), "a");
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(run(), 0);
  const std::string bytes = dir.read("A.C");
  const fs::path c = dir.path() / "A.C";
  const auto stat_of = [](const fs::path& p) {
    struct stat st {};
    lstat(p.c_str(), &st);
    return st;
  };
  // An old time, so that a rewrite could not keep it by chance.
  const struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, c.c_str(), old_times, 0), 0);
  const struct stat before = stat_of(c);
  dir.write("A.PRO", "/* a comment */\n" + source);
  ASSERT_EQ(run(), 0);
  const struct stat after = stat_of(c);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(dir.read("A.C"), bytes);
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"A.C", "A.PRO"}));

  for (const std::string& old :
       {bytes.substr(0, bytes.size() - 1), bytes + "\n", "X" + bytes.substr(1)}) {
    dir.write("A.C", old);
    ASSERT_EQ(utimensat(AT_FDCWD, c.c_str(), old_times, 0), 0);
    const ino_t ino = stat_of(c).st_ino;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(dir.read("A.C"), bytes);
    EXPECT_NE(stat_of(c).st_ino, ino);
    EXPECT_NE(stat_of(c).st_mtim.tv_sec, 1000000000);
  }
  fs::rename(c, dir.path() / "SAME");
  ASSERT_EQ(symlink("SAME", c.c_str()), 0);
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(S_ISREG(stat_of(c).st_mode));
  EXPECT_EQ(dir.read("A.C"), bytes);
}

// The comparison itself, by both ways of writing: write(), compared on the way, and stream(),
// compared by reading the new file back at commit().
TEST(Driver, ReplacingFileKeepsAnUnchangedFile) {
  TempDir dir;
  const std::string bytes(70000, 'x');  // more than one piece of each reading
  const fs::path path = dir.path() / "F";
  const auto ino = [&] {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_ino;
  };
  for (const bool through_stream : {false, true}) {
    for (const std::string& now :
         {bytes, bytes.substr(0, 69999) + "y", bytes + "x", bytes.substr(1)}) {
      dir.write("F", now);
      const ino_t before = ino();
      declgen::host::ReplacingFile file(path.string());
      ASSERT_GE(file.fd(), 0);
      if (through_stream) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.stream()), bytes.size());
      } else {
        // In pieces, as the generator hands them on.
        for (std::size_t at = 0; at < bytes.size(); at += 30000) {
          ASSERT_EQ(file.write(std::string_view(bytes).substr(at, 30000)), 0);
        }
      }
      ASSERT_EQ(file.commit(), 0);
      EXPECT_EQ(file.unchanged(), now == bytes) << through_stream << " " << now.size();
      EXPECT_EQ(ino() == before, now == bytes);
      EXPECT_EQ(dir.read("F"), bytes);
      EXPECT_EQ(dir.files(), std::vector<std::string>{"F"});
    }
  }
}

// A source whose size is not known beforehand (here a pipe) is read to its end all the same.
TEST(Driver, SourceFromAPipe) {
  TempDir dir;
  std::string source = "global domains\n";
  for (int i = 0; i < 2000; ++i) source += "  d" + std::to_string(i) + " = f(integer, real)\n";
  source += "global predicates\n  p(d1999) - (i) language c\n";
  ASSERT_LT(source.size(), 65520u);
  dir.write("REG.PRO", source);
  ASSERT_EQ(mkfifo((dir.path() / "PIPE.PRO").c_str(), 0600), 0);

  const pid_t pipe_run = start_declgen(dir.path(), "pipe");
  {
    // Written in pieces, as a slow writer would.
    std::ofstream fifo(dir.path() / "PIPE.PRO", std::ios::binary);
    for (std::size_t at = 0; at < source.size(); at += 4000) {
      fifo << source.substr(at, 4000) << std::flush;
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(pipe_run, &status, 0), pipe_run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const pid_t regular_run = start_declgen(dir.path(), "reg");
  ASSERT_EQ(waitpid(regular_run, &status, 0), regular_run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string c = dir.read("PIPE.C");
  EXPECT_NE(c.find("} D1999;"), std::string::npos);
  EXPECT_EQ(c, dir.read("REG.C"));
}

// A standard output that cannot be written (here /dev/full) is reported, status 2, whatever the
// outcome of the translation; nothing is written after the failure, so an old NAME.C stays. A
// closed pipe is not reported: SIGPIPE ends the run.
TEST(Driver, FailedWriteOfStandardOutput) {
  struct Case {
    const char* name;
    const char* source;  // nullptr: no input file
  };
  const Case cases[] = {
      {"good", "global domains\n  a = integer\nglobal predicates\n  p(a) - (i) language c\n"},
      {"syntax", "clauses"},
      {"lexical", "domains /* open"},
      {"missing", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string upper = c.name;
    for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
    if (c.source) dir.write(upper + ".PRO", c.source);
    dir.write(upper + ".C", "old\n");
    const std::string command = "cd '" + dir.path().string() + "' && '" DECLGEN_BIN "' " + c.name +
                                " > /dev/full 2> err.txt < /dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(dir.read("err.txt"),
              "declgen: cannot write standard output: No space left on device\n");
    EXPECT_EQ(dir.read(upper + ".C"), "old\n");
  }

  TempDir dir;
  dir.write("GOOD.PRO", cases[0].source);
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  close(out[0]);  // nobody reads
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGPIPE, SIG_IGN);  // declgen sets the default again
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    execl(DECLGEN_BIN, DECLGEN_BIN, "good", nullptr);
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  std::string got;
  read_until(err[0], got, "\x01", 5000);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
  EXPECT_EQ(got, "");
}

TEST(Driver, HelpAndVersion) {
  struct Case {
    const char* arg;
    std::string out;
  };
  for (const Case& c : {Case{"--help", "usage: declgen [OPTION]... NAME...\n"},
                        Case{"--version", "declgen " DECLGEN_VERSION "\n"}}) {
    SCOPED_TRACE(c.arg);
    TempDir dir;
    const std::string command = "'" DECLGEN_BIN "' " + std::string(c.arg) + " > '" +
                                (dir.path() / "out").string() + "' 2> '" +
                                (dir.path() / "err").string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(dir.read("out").substr(0, c.out.size()), c.out);
    EXPECT_EQ(dir.read("err"), "");
  }
}

// The file being written is removed on every way out of the writer, an exception included (out
// of memory in the generator), and the old file stays.
TEST(Driver, WriterThatThrowsLeavesNoTemporaryFile) {
  TempDir dir;
  dir.write("X.C", "old\n");
  const std::string path = (dir.path() / "X.C").string();
  EXPECT_THROW(declgen::host::write_file_replacing(path,
                                                   [](declgen::TextSink& sink) {
                                                     sink.write(std::string(100000, 'x'));
                                                     throw std::bad_alloc();
                                                   }),
               std::bad_alloc);
  EXPECT_EQ(dir.read("X.C"), "old\n");
  EXPECT_EQ(dir.files(), std::vector<std::string>{"X.C"});
}

}  // namespace
