// Faults around the built declgen: an output directory it cannot write, a full disk, an input it
// cannot read, an output name taken by a directory, a FIFO, a device or a socket, a directory
// that cannot be listed, and a run killed while it writes. Each
// failure gives its "declgen: ..." line and status 2 (or, for a signal, dies of it), leaves an
// existing NAME.C byte for byte, and leaves no temporary file (except after SIGKILL).
//
// CI runs as root, for whom permission bits do not count. What stands in for them:
// - the child gives up root (setuid to nobody) before it executes declgen;
// - a read-only tmpfs mounted over the directory, in a mount namespace of this test process;
// - the immutable attribute on the directory (ext4 and others; not tmpfs);
// - for a read error of the input, NAME.PRO as a link to /proc/self/mem, whose first page
//   (address 0) no process can read.
// Each technique that the machine does not allow skips its test with the reason.
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/translate.h"
#include "tests/robustness/util.h"

namespace {

using robust::RunOptions;
using robust::RunResult;

constexpr uid_t kNobody = 65534;
const std::string kSource =
    "global domains\n  shape = circle(real) ; square(real)\nglobal predicates\n"
    "  area(shape, real) - (i,o) language c\n";
const std::string kOldC = "/* the NAME.C of an earlier run */\n";
constexpr std::string_view kPhases = "\n--->SCAN\n--->PARSE\n--->ASSERT\n--->GEN C TYPES";

// A declaration whose C text grows with the product of two lists: N domains sharing one body of
// M arguments of a standard domain, all reached from one predicate (so that there is no
// warning). About 43 KB of source, 30 MB of C.
std::string quadratic_source(int n = 600, int m = 5000) {
  std::string names, flows;
  for (int i = 1; i <= n; ++i) {
    names += (i > 1 ? "," : "") + ("a" + std::to_string(i));
    flows += i > 1 ? ",i" : "i";
  }
  std::string args;
  for (int j = 0; j < m; ++j) args += j ? ",integer" : "integer";
  return "global domains\n  " + names + " = f(" + args + ")\nglobal predicates\n  p(" + names +
         ") - (" + flows + ") language c\n";
}

class Fault : public ::testing::Test {
 protected:
  robust::TempDir tmp;
  std::string dir = tmp.path();

  // NAME.PRO, and an old NAME.C, in `where`.
  void lay_out(const std::string& where, const std::string& source = kSource) {
    robust::write_file(where + "/NAME.PRO", source);
    robust::write_file(where + "/NAME.C", kOldC);
  }

  RunResult declgen(const std::string& where, RunOptions o = {}) {
    o.cwd = where;
    o.args = {"name"};
    return robust::run(o.uid ? copy_for_anyone() : std::string(DECLGEN_BIN), o);
  }

  // A copy of declgen that any user can execute, whatever the modes of the build tree's
  // directories (a clone under /root, say).
  std::string copy_for_anyone() {
    const std::string copy = bin / "declgen";
    std::filesystem::copy_file(DECLGEN_BIN, copy,
                               std::filesystem::copy_options::overwrite_existing);
    chmod(bin.path().c_str(), 0755);
    chmod(copy.c_str(), 0755);
    return copy;
  }
  robust::TempDir bin;

  // The common outcome of a failed write.
  void expect_write_failure(const RunResult& r, const std::string& where,
                            const std::string& reason) {
    ASSERT_TRUE(r.started) << r.why_not;
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.out, kPhases);
    EXPECT_EQ(r.err, "declgen: cannot write NAME.C: " + reason + "\n");
    EXPECT_EQ(robust::read_file(where + "/NAME.C"), kOldC);
  }
};

// Runs as a user whom permission bits stop: nobody when this is root, else this user.
RunOptions as_unprivileged() {
  RunOptions o;
  if (geteuid() == 0) o.uid = kNobody;
  return o;
}

TEST_F(Fault, OutputDirectoryWithoutWritePermission) {
  lay_out(dir);
  ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  const RunResult r = declgen(dir, as_unprivileged());
  if (!r.started) GTEST_SKIP() << "cannot run declgen as an unprivileged user: " << r.why_not;
  expect_write_failure(r, dir, "Permission denied");
  EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "NAME.C"}));
}

// A tmpfs over a directory, visible to this process and its children only.
class TmpfsMount {
 public:
  TmpfsMount(const std::string& where, const std::string& options) : where_(where) {
    if (unshare(CLONE_NEWNS) != 0) {
      why_ = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
      return;
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why_ = std::string("making / private: ") + std::strerror(errno);
      return;
    }
    if (mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why_ = std::string("mount -t tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~TmpfsMount() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_; }
  bool remount_read_only() {
    return mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string where_, why_;
  bool mounted_ = false;
};

TEST_F(Fault, OutputDirectoryOnAReadOnlyFileSystem) {
  const std::string ro = dir + "/ro";
  ASSERT_EQ(mkdir(ro.c_str(), 0755), 0);
  TmpfsMount m(ro, "size=1m,mode=0755");
  if (!m.mounted()) GTEST_SKIP() << "no tmpfs of our own: " << m.why_not();
  lay_out(ro);
  ASSERT_TRUE(m.remount_read_only()) << std::strerror(errno);
  expect_write_failure(declgen(ro), ro, "Read-only file system");
  EXPECT_EQ(robust::list_dir(ro), (std::set<std::string>{"NAME.PRO", "NAME.C"}));
}

// The immutable attribute, which stops root too; removed again at the end.
class Immutable {
 public:
  explicit Immutable(const std::string& path) : path_(path) { set_ = change(true); }
  ~Immutable() {
    if (set_) change(false);
  }
  bool set() const { return set_; }
  const std::string& why_not() const { return why_; }

 private:
  bool change(bool on) {
    const int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!ok) why_ = std::strerror(errno);
    close(fd);
    return ok;
  }
  std::string path_, why_;
  bool set_ = false;
};

TEST_F(Fault, OutputDirectoryImmutable) {
  lay_out(dir);
  Immutable lock(dir);
  if (!lock.set()) GTEST_SKIP() << "cannot make the directory immutable: " << lock.why_not();
  expect_write_failure(declgen(dir), dir, "Operation not permitted");
  EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "NAME.C"}));
}

TEST_F(Fault, DiskFullAsTheFileSizeLimit) {
  lay_out(dir);
  RunOptions o;
  o.file_size_limit = 100;  // the C text of kSource has some 600 bytes
  o.ignore_sigxfsz = true;
  expect_write_failure(declgen(dir, o), dir, "File too large");
  EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "NAME.C"}));
}

TEST_F(Fault, DiskFullOnAFullFileSystem) {
  const std::string small = dir + "/small";
  ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
  TmpfsMount m(small, "size=256k,mode=0755");
  if (!m.mounted()) GTEST_SKIP() << "no tmpfs of our own: " << m.why_not();
  lay_out(small);
  // Fill it to the last byte.
  {
    const std::string fill = small + "/FILL";
    const int fd = open(fill.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, "f", 1) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    close(fd);
  }
  expect_write_failure(declgen(small), small, "No space left on device");
  EXPECT_EQ(robust::list_dir(small), (std::set<std::string>{"NAME.PRO", "NAME.C", "FILL"}));
}

TEST_F(Fault, OutputNameTakenByADirectory) {
  robust::write_file(dir + "/NAME.PRO", kSource);
  ASSERT_EQ(mkdir((dir + "/NAME.C").c_str(), 0755), 0);
  robust::write_file(dir + "/NAME.C/inside", "untouched\n");
  const RunResult r = declgen(dir);
  ASSERT_TRUE(r.started) << r.why_not;
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kPhases);
  EXPECT_EQ(r.err, "declgen: cannot write NAME.C: Is a directory\n");
  EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "NAME.C"}));
  EXPECT_EQ(robust::list_dir(dir + "/NAME.C"), std::set<std::string>{"inside"});
  EXPECT_EQ(robust::read_file(dir + "/NAME.C/inside"), "untouched\n");
}

TEST_F(Fault, OutputNameTakenByADirectoryNamedInLowerCase) {
  // The existing entry whose name differs only in case is the one replaced (issue 2).
  robust::write_file(dir + "/NAME.PRO", kSource);
  ASSERT_EQ(mkdir((dir + "/name.c").c_str(), 0755), 0);
  const RunResult r = declgen(dir);
  ASSERT_TRUE(r.started) << r.why_not;
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "declgen: cannot write NAME.C: Is a directory\n");
  EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "name.c"}));
}

TEST_F(Fault, InputWithoutReadPermission) {
  lay_out(dir);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(chmod((dir + "/NAME.PRO").c_str(), 0), 0);
  const RunResult r = declgen(dir, as_unprivileged());
  if (!r.started) GTEST_SKIP() << "cannot run declgen as an unprivileged user: " << r.why_not;
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "declgen: NAME.PRO: Permission denied\n");
  EXPECT_EQ(robust::read_file(dir + "/NAME.C"), kOldC);
  EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "NAME.C"}));
}

TEST_F(Fault, InputThatFailsToRead) {
  robust::write_file(dir + "/NAME.C", kOldC);
  ASSERT_EQ(symlink("/proc/self/mem", (dir + "/NAME.PRO").c_str()), 0);
  const RunResult r = declgen(dir);
  ASSERT_TRUE(r.started) << r.why_not;
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "declgen: NAME.PRO: Input/output error\n");
  EXPECT_EQ(robust::read_file(dir + "/NAME.C"), kOldC);
  EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "NAME.C"}));
}

// The temporary files beside NAME.C: ".NAME.C." and six characters.
std::set<std::string> temporaries(const std::string& where) {
  std::set<std::string> t;
  for (const std::string& n : robust::list_dir(where)) {
    if (n.rfind(".NAME.C.", 0) == 0) t.insert(n);
  }
  return t;
}

TEST_F(Fault, KilledWhileWritingLeavesTheOldFile) {
  const std::string source = quadratic_source();
  ASSERT_LT(source.size(), declgen::kMaxSourceBytes);
  lay_out(dir, source);

  // SIGKILL as soon as the temporary file has received its first bytes.
  bool seen = false;
  const RunResult r = robust::run(DECLGEN_BIN, robust::in_dir(dir, {"name"}), [&](pid_t pid) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!seen && std::chrono::steady_clock::now() < give_up) {
      for (const std::string& t : temporaries(dir)) {
        struct stat st;
        if (stat((dir + "/" + t).c_str(), &st) == 0 && st.st_size > 0) seen = true;
      }
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGKILL);
  });
  ASSERT_TRUE(r.started) << r.why_not;
  ASSERT_TRUE(seen) << "the temporary file never grew";
  ASSERT_EQ(r.signal, SIGKILL) << "declgen ended before it was killed (status " << r.status << ")";
  EXPECT_EQ(robust::read_file(dir + "/NAME.C"), kOldC);
  // What a killed process cannot clean up: its one temporary file.
  const std::set<std::string> left = temporaries(dir);
  EXPECT_EQ(left.size(), 1u);
  EXPECT_EQ(robust::list_dir(dir).size(), 3u);

  // The next run replaces NAME.C with the complete text and leaves the stale file alone.
  const RunResult again = declgen(dir);
  ASSERT_TRUE(again.started) << again.why_not;
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, std::string(kPhases) + "\nNAME.C Generated");
  const std::string expected = declgen::translate(source, "NAME.C").c_text;
  EXPECT_GT(expected.size(), 20u << 20);
  EXPECT_TRUE(robust::read_file(dir + "/NAME.C") == expected) << "NAME.C is not the full text";
  EXPECT_EQ(temporaries(dir), left);
}

TEST_F(Fault, KilledBySigxfszWhileWritingLeavesTheOldFile) {
  // The file-size limit with SIGXFSZ at its default action stops the writer at a known point,
  // after 4096 bytes of the temporary file: it removes the file and dies of the signal.
  lay_out(dir, quadratic_source(60, 500));
  RunOptions o;
  o.file_size_limit = 4096;
  const RunResult r = declgen(dir, o);
  ASSERT_TRUE(r.started) << r.why_not;
  EXPECT_EQ(r.signal, SIGXFSZ);
  EXPECT_EQ(r.out, kPhases);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(robust::read_file(dir + "/NAME.C"), kOldC);
  EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "NAME.C"}));
}

}  // namespace

// --- Targets that are not regular files ---------------------------------------------------------

// What a FIFO at `path` receives: opened for reading before the writer comes, read until the
// writer has written and closed it (or `ms` have passed).
class FifoReader {
 public:
  explicit FifoReader(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~FifoReader() {
    if (fd_ >= 0) close(fd_);
  }
  bool ready() const { return fd_ >= 0; }
  std::string read_all(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string got;
    while (std::chrono::steady_clock::now() < deadline) {
      char buf[65536];
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) {
        got.append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 && !got.empty()) {
        break;  // the writer has closed its end
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // no writer yet, or no data
      }
    }
    return got;
  }

 private:
  int fd_;
};

bool is_fifo(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool is_char_device(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A run whose output is a FIFO; the reader, if any, collects what the tool writes.
RunResult run_onto_fifo(const std::string& program, const RunOptions& o, const std::string& fifo,
                        bool with_reader, std::string& received) {
  std::optional<FifoReader> reader;
  if (with_reader) reader.emplace(fifo);
  if (reader && !reader->ready()) ADD_FAILURE() << "cannot open the FIFO: " << std::strerror(errno);
  return robust::run(program, o, [&](pid_t) {
    if (reader) received = reader->read_all(20000);
  });
}

// A FIFO at NAME.C is written in place: its reader gets the C text, and it stays a FIFO. A FIFO
// that no process reads is an error at once, not a wait.
TEST_F(Fault, OutputNameIsAFifo) {
  robust::write_file(dir + "/NAME.PRO", quadratic_source(60, 500));
  const std::string fifo = dir + "/NAME.C";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::string received;
  const RunResult r =
      run_onto_fifo(DECLGEN_BIN, robust::in_dir(dir, {"name"}), fifo, true, received);
  ASSERT_TRUE(r.started) << r.why_not;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kPhases) + "\nNAME.C Generated");
  const std::string expected = declgen::translate(quadratic_source(60, 500), "NAME.C").c_text;
  EXPECT_GT(expected.size(), 65536u);  // more than the FIFO holds at once
  EXPECT_TRUE(received == expected) << received.size() << " bytes received";
  EXPECT_TRUE(is_fifo(fifo));
  EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "NAME.C"}));

  const auto t0 = std::chrono::steady_clock::now();
  const RunResult alone =
      run_onto_fifo(DECLGEN_BIN, robust::in_dir(dir, {"name"}), fifo, false, received);
  ASSERT_TRUE(alone.started) << alone.why_not;
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(alone.out, kPhases);
  EXPECT_EQ(alone.err, "declgen: cannot write NAME.C: No such device or address\n");
  EXPECT_TRUE(is_fifo(fifo));
  EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "NAME.C"}));
}

// A character device at NAME.C (here copies of /dev/null and /dev/full) is written in place and
// stays; a write error of the device is reported as any other.
TEST_F(Fault, OutputNameIsACharacterDevice) {
  robust::write_file(dir + "/NAME.PRO", kSource);
  const std::string device = dir + "/NAME.C";
  struct Case {
    const char* what;
    dev_t dev;
    int status;
    const char* err;
  };
  for (const Case& c : {Case{"null", makedev(1, 3), 0, ""},
                        Case{"full", makedev(1, 7), 2,
                             "declgen: cannot write NAME.C: No space left on device\n"}}) {
    SCOPED_TRACE(c.what);
    unlink(device.c_str());
    if (mknod(device.c_str(), S_IFCHR | 0666, c.dev) != 0) {
      GTEST_SKIP() << "cannot make a device node: " << std::strerror(errno);
    }
    const int probe = open(device.c_str(), O_WRONLY);
    if (probe < 0) GTEST_SKIP() << "cannot open a device node here: " << std::strerror(errno);
    close(probe);
    const RunResult r = declgen(dir);
    ASSERT_TRUE(r.started) << r.why_not;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(is_char_device(device));
    EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "NAME.C"}));
  }
}

// A socket at NAME.C cannot take the file: status 2, and the socket stays.
TEST_F(Fault, OutputNameIsASocket) {
  robust::write_file(dir + "/NAME.PRO", kSource);
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = dir + "/NAME.C";
  ASSERT_LT(path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  const RunResult r = declgen(dir);
  close(s);
  ASSERT_TRUE(r.started) << r.why_not;
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "declgen: cannot write NAME.C: No such device or address\n");
  struct stat st;
  EXPECT_TRUE(lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode));
  EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "NAME.C"}));
}

#ifdef DOTLINE_DRAW_BIN
// The same for dotline-draw's --png: a FIFO gets the PNG and stays; one without a reader, a
// directory and a socket are errors; a device is written in place.
TEST_F(Fault, PngTargetsThatAreNotRegularFiles) {
  const std::string examples = std::string(DECLGEN_SOURCE_DIR) + "/examples/dotline/";
  const std::string fifo = dir + "/picture.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const RunOptions o = robust::in_dir(dir, {"--png", fifo, examples + "ega64k.draw"});
  std::string received;
  const RunResult r = run_onto_fifo(DOTLINE_DRAW_BIN, o, fifo, true, received);
  ASSERT_TRUE(r.started) << r.why_not;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(received == robust::read_file(examples + "ega64k.png"))
      << received.size() << " bytes received";
  EXPECT_TRUE(is_fifo(fifo));

  const RunResult alone = run_onto_fifo(DOTLINE_DRAW_BIN, o, fifo, false, received);
  ASSERT_TRUE(alone.started) << alone.why_not;
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(alone.err, "dotline-draw: cannot write " + fifo + ": No such device or address\n");
  EXPECT_TRUE(is_fifo(fifo));

  const std::string folder = dir + "/folder.png";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  struct Case {
    std::string target;
    int status;
    std::string err;
  };
  for (const Case& c :
       {Case{folder, 2, "dotline-draw: cannot write " + folder + ": Is a directory\n"},
        Case{"/dev/null", 0, ""},
        Case{"/dev/full", 2, "dotline-draw: cannot write /dev/full: No space left on device\n"}}) {
    SCOPED_TRACE(c.target);
    const RunResult d = robust::run(
        DOTLINE_DRAW_BIN, robust::in_dir(dir, {"--png", c.target, examples + "ega64k.draw"}));
    ASSERT_TRUE(d.started) << d.why_not;
    EXPECT_EQ(d.status, c.status);
    EXPECT_EQ(d.err, c.err);
  }
  EXPECT_TRUE(is_char_device("/dev/null"));
  EXPECT_TRUE(is_char_device("/dev/full"));
  EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"picture.png", "folder.png"}));
  EXPECT_EQ(robust::list_dir(folder), std::set<std::string>{});
}
#endif

// --- Look-up errors ---------------------------------------------------------------------------

// Out of file descriptors, the look-up of shapes.pro cannot list the directory: that is said,
// status 2, not "File shapes not found".
TEST_F(Fault, LookUpWithoutFileDescriptors) {
  robust::write_file(dir + "/shapes.pro", kSource);
  RunOptions o = robust::in_dir(dir, {"shapes"});
  o.open_files = 3;
  const RunResult r = robust::run(DECLGEN_BIN, o);
  ASSERT_TRUE(r.started) << r.why_not;
  if (r.status == 127 && r.err.find("error while loading shared libraries") != std::string::npos) {
    GTEST_SKIP() << "a dynamically linked declgen (a sanitizer build) cannot start with three "
                    "descriptors: "
                 << r.err;
  }
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "declgen: .: Too many open files\n");
  EXPECT_EQ(robust::list_dir(dir), std::set<std::string>{"shapes.pro"});
}

// In a directory that can be searched but not listed, an entry found by its exact name is read,
// but one that differs in case cannot be found: an error, never "not found", and never a second
// file SHAPES.C beside shapes.c.
TEST_F(Fault, LookUpInADirectoryThatCannotBeListed) {
  struct Case {
    const char* what;
    const char* input;  // the input's name on disk
    std::string out;
  };
  for (const Case& c :
       {Case{"input", "shapes.pro", ""}, Case{"output", "SHAPES.PRO", std::string(kPhases)}}) {
    SCOPED_TRACE(c.what);
    robust::TempDir area;
    const std::string where = area / "src";
    ASSERT_EQ(mkdir(where.c_str(), 0755), 0);
    robust::write_file(where + "/" + c.input, kSource);
    robust::write_file(where + "/shapes.c", kOldC);
    ASSERT_EQ(chmod(area.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(where.c_str(), 0311), 0);
    RunOptions o = as_unprivileged();
    o.cwd = area.path();
    o.args = {"src/shapes"};
    const RunResult r = robust::run(o.uid ? copy_for_anyone() : std::string(DECLGEN_BIN), o);
    if (!r.started) GTEST_SKIP() << "cannot run declgen as an unprivileged user: " << r.why_not;
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "declgen: src: Permission denied\n");
    ASSERT_EQ(chmod(where.c_str(), 0755), 0);
    EXPECT_EQ(robust::list_dir(where), (std::set<std::string>{c.input, "shapes.c"}));
    EXPECT_EQ(robust::read_file(where + "/shapes.c"), kOldC);
  }
}

// --- Standard output and error ----------------------------------------------------------------

// One rule for the streams of both tools: when the screen text (the trace, the pixel list) cannot
// be written, the status is 2 and the old output file stays; when standard error cannot take the
// warnings or the error there were to show, the status is 2 too (and declgen writes no NAME.C).
// A run with nothing to say on standard error is not affected by it.
struct StreamCase {
  const char* what;
  std::optional<std::string> out, err;  // as RunOptions: a file, or closed when empty
  int status;
  bool new_file;     // the new output in place, else the old one kept
  std::string said;  // what standard error got, when it is the pipe
};

const std::string kFull = "/dev/full", kClosed;

TEST_F(Fault, DeclgenStreamsThatCannotBeWritten) {
  const std::string warns = "domains\n  d = f(x)\nglobal predicates\n  p(d) - (i) language c\n";
  const std::string bad = "domains\n d = integer\n e = (\n";
  const std::string full_screen =
      "declgen: cannot write standard output: No space left on device\n";
  struct Case {
    const std::string* source;
    StreamCase c;
  };
  for (const auto& [source, c] : {
           Case{&kSource, {"screen on a full disk", kFull, {}, 2, false, full_screen}},
           Case{&kSource,
                {"screen closed",
                 kClosed,
                 {},
                 2,
                 false,
                 "declgen: cannot write standard output: Bad file descriptor\n"}},
           Case{&warns,
                {"warnings and the screen on a full disk", kFull, {}, 2, false, full_screen}},
           Case{&kSource, {"nothing to say, standard error full", {}, kFull, 0, true, ""}},
           Case{&kSource, {"nothing to say, standard error closed", {}, kClosed, 0, true, ""}},
           Case{&warns, {"warnings onto a full standard error", {}, kFull, 2, false, ""}},
           Case{&warns, {"warnings onto a closed standard error", {}, kClosed, 2, false, ""}},
           Case{&bad, {"a syntax error onto a full standard error", {}, kFull, 2, false, ""}},
           Case{&warns, {"both closed", kClosed, kClosed, 2, false, ""}},
       }) {
    SCOPED_TRACE(c.what);
    lay_out(dir, *source);
    RunOptions o = robust::in_dir(dir, {"name"});
    o.stdout_to = c.out;
    o.stderr_to = c.err;
    const RunResult r = robust::run(DECLGEN_BIN, o);
    ASSERT_TRUE(r.started) << r.why_not;
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.signal, 0);
    if (!c.err) {
      EXPECT_EQ(r.err, c.said);
    }
    if (c.new_file) {
      EXPECT_TRUE(robust::read_file(dir + "/NAME.C") ==
                  declgen::translate(*source, "NAME.C").c_text);
    } else {
      EXPECT_EQ(robust::read_file(dir + "/NAME.C"), kOldC);
    }
    EXPECT_EQ(robust::list_dir(dir), (std::set<std::string>{"NAME.PRO", "NAME.C"}));
  }
}

#ifdef DOTLINE_DRAW_BIN
TEST_F(Fault, DotlineDrawStreamsThatCannotBeWritten) {
  const std::string examples = std::string(DECLGEN_SOURCE_DIR) + "/examples/dotline/";
  const std::string old_png = *robust::read_file(examples + "ega16.png");
  const std::string screen_failed = "dotline-draw: cannot write standard output\n";
  struct Case {
    std::vector<std::string> options;
    StreamCase c;
  };
  for (const auto& [options, c] : {
           Case{{"--trace"}, {"trace closed", kClosed, {}, 2, false, screen_failed}},
           Case{{"--trace"}, {"trace on a full disk", kFull, {}, 2, false, screen_failed}},
           Case{{"--pixels"}, {"pixel list on a full disk", kFull, {}, 2, false, screen_failed}},
           Case{{}, {"nothing to show, standard output closed", kClosed, {}, 0, true, ""}},
           Case{{"--trace"}, {"nothing to say, standard error closed", {}, kClosed, 0, true, ""}},
       }) {
    SCOPED_TRACE(c.what);
    robust::write_file(dir + "/picture.png", old_png);
    std::vector<std::string> args = options;
    for (const std::string& a :
         {std::string("--png"), std::string("picture.png"), examples + "ega64k.draw"}) {
      args.push_back(a);
    }
    RunOptions o = robust::in_dir(dir, args);
    o.stdout_to = c.out;
    o.stderr_to = c.err;
    const RunResult r = robust::run(DOTLINE_DRAW_BIN, o);
    ASSERT_TRUE(r.started) << r.why_not;
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.signal, 0);
    if (!c.err) {
      EXPECT_EQ(r.err, c.said);
    }
    EXPECT_TRUE(robust::read_file(dir + "/picture.png") ==
                (c.new_file ? robust::read_file(examples + "ega64k.png") : old_png))
        << (c.new_file ? "not the new picture" : "not the old picture");
    EXPECT_EQ(robust::list_dir(dir), std::set<std::string>{"picture.png"});
  }
}
#endif
