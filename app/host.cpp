#include "app/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/ascii.h"
#include "host/replacing_file.h"
#include "host/terminal.h"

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

// What is at `path`, if anything; `error` is set when that cannot be told (a directory on the way
// that cannot be searched, a loop of links).
struct Entry {
  bool exists = false, directory = false;
  int error = 0;
};

Entry entry_at(const std::string& path, Want want) {
  struct stat st;
  if ((want == Want::anything ? lstat(path.c_str(), &st) : stat(path.c_str(), &st)) == 0) {
    return {true, S_ISDIR(st.st_mode), 0};
  }
  if (errno == ENOENT || errno == ENOTDIR) return {};
  return {false, false, errno};
}

bool is_kind(const Entry& e, Want want) {
  return e.exists && (want == Want::anything || e.directory == (want == Want::directory));
}

// The entry of `dir` named `entry`: the exact name if it is of the kind wanted, else the first in
// byte order of those that differ from it only in the case of A-Z. Not found: ENOENT, or EISDIR
// when a file was wanted and only a directory has the name. A directory that cannot be read is an
// error of its own, never "not found".
Found find_entry(const std::string& dir, std::string_view entry, Want want) {
  const std::string exact = join(dir, entry);
  const Entry e = entry_at(exact, want);
  if (e.error != 0) return {exact, e.error};
  if (is_kind(e, want)) return {exact, 0};
  bool directory_seen = e.directory;
  const std::string where = dir.empty() ? "." : dir;
  DIR* d = opendir(where.c_str());
  if (d == nullptr) {
    if (errno == ENOENT || errno == ENOTDIR) return {exact, ENOENT};
    return {where, errno};
  }
  std::optional<std::string> best;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry_read = readdir(d);
    if (entry_read == nullptr) {
      error = errno;
      break;
    }
    const std::string_view n = entry_read->d_name;
    if (!same_ignoring_case(n, entry) || (best && n >= std::string_view(*best))) continue;
    // A name that cannot be looked at (a loop of links) is not a match.
    const Entry candidate = entry_at(join(dir, n), want);
    if (is_kind(candidate, want)) {
      best = std::string(n);
    } else if (candidate.directory) {
      directory_seen = true;
    }
  }
  closedir(d);
  if (error != 0) return {where, error};
  if (best) return {join(dir, *best), 0};
  return {exact, want == Want::file && directory_seen ? EISDIR : ENOENT};
}

// Resolves the directory part of `name` (a directory that is not found is taken by its name, and
// the look-up below it finds nothing); `last` receives the final component.
Found resolve_dirs(std::string_view name, std::string_view& last) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || is_separator(name[i])) {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string dir = !name.empty() && is_separator(name[0]) ? "/" : "";
  last = parts.back();
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string_view p = parts[i];
    if (p.empty()) continue;
    if (p == "." || p == "..") {
      dir = join(dir, p);
      continue;
    }
    Found found = find_entry(dir, p, Want::directory);
    if (found.error != 0 && found.error != ENOENT) return found;
    dir = found.error == 0 ? std::move(found.path) : join(dir, p);
  }
  return {dir, 0};
}

}  // namespace

std::string argument_text(std::string_view arg) {
  const std::size_t first = arg.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string() : std::string(arg.substr(first));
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

Found find_input(std::string_view name) {
  std::string_view last;
  const Found dir = resolve_dirs(name, last);
  if (dir.error != 0) return dir;
  if (last.empty()) return {dir.path, ENOENT};
  return find_entry(dir.path, last, Want::file);
}

Found output_path(std::string_view name) {
  std::string_view last;
  const Found dir = resolve_dirs(name, last);
  if (dir.error != 0) return dir;
  Found found = find_entry(dir.path, last, Want::anything);
  if (found.error == ENOENT) return {join(dir.path, last), 0};
  return found;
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

// Writes straight to the file (which compares the text with the old file as it goes); remembers
// the first error.
class FileSink final : public TextSink {
 public:
  explicit FileSink(ReplacingFile& file) : file_(file) {}
  void write(std::string_view text) override {
    if (error_ == 0) error_ = file_.write(text);
  }
  int error() const { return error_; }

 private:
  ReplacingFile& file_;
  int error_ = 0;
};

}  // namespace

void install_signal_handlers() {
  install_fatal_signal_handlers(restore_terminal);
}

std::optional<std::string> write_file_replacing(const std::string& path,
                                                const std::function<void(TextSink&)>& produce) {
  ReplacingFile file(path);
  if (file.fd() < 0) return std::string(std::strerror(errno));
  FileSink sink(file);
  produce(sink);
  int err = sink.error();
  if (err == 0) err = file.commit();
  if (err != 0) return std::string(std::strerror(err));
  return std::nullopt;
}

}  // namespace declgen::host
