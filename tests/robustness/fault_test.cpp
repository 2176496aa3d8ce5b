// Faults around the built declgen: an output directory it cannot write, a full disk, an input it
// cannot read, an output name taken by a directory, and a run killed while it writes. Each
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
  const RunResult r =
      robust::run(DECLGEN_BIN, RunOptions{dir, {"name"}, {}, false, {}}, [&](pid_t pid) {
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
