#include "app/check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/host.h"
#include "app/options.h"
#include "app/unified_diff.h"

namespace declgen {
namespace {

// Larger than any C text declgen writes (an input of 65519 bytes gives a few hundred KB).
constexpr std::size_t kMaxCompared = 256u << 20;

int cannot_check(std::string_view name, std::string_view why) {
  std::fflush(stdout);
  std::fprintf(stderr, "declgen: cannot check %.*s: %.*s\n", static_cast<int>(name.size()),
               name.data(), static_cast<int>(why.size()), why.data());
  return kStatusCouldNotWork;
}

int out_of_date(const std::string& diff) {
  std::fwrite(diff.data(), 1, diff.size(), stdout);
  return kStatusOutOfDate;
}

}  // namespace

int check_output(const std::string& path, std::string_view name, Translation& t) {
  StringSink sink;
  t.generate(sink);
  const std::string& fresh = sink.text();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return cannot_check(name, std::strerror(errno));
    return out_of_date(unified_diff({}, fresh, "/dev/null", path));
  }
  if (S_ISDIR(st.st_mode)) return cannot_check(name, std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) {
    return cannot_check(name, "not a regular file (a FIFO or a device has no bytes to compare)");
  }
  // A file of another size differs; one of the same size is read once and compared.
  std::string old;
  bool too_large = false;
  const std::size_t limit =
      static_cast<std::size_t>(st.st_size) == fresh.size() ? fresh.size() : kMaxCompared;
  if (auto err = host::read_file(path, limit, old, too_large)) return cannot_check(name, *err);
  if (too_large && limit == kMaxCompared) return cannot_check(name, "too large to compare");
  if (!too_large && old == fresh) return 0;
  if (too_large) {
    // It grew since it was looked at: read it whole.
    if (auto err = host::read_file(path, kMaxCompared, old, too_large)) {
      return cannot_check(name, *err);
    }
    if (too_large) return cannot_check(name, "too large to compare");
  }
  return out_of_date(unified_diff(old, fresh, path, path));
}

}  // namespace declgen
