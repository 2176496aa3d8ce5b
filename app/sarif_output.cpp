/*
 * Renders a SARIF log to text against the current working directory and sends it to standard error
 * or to a file. Both writers take the command's status, which goes into the log.
 */
#include "app/sarif_output.h"

#include <unistd.h>

#include <cstdio>

#include "app/host.h"
#include "app/options.h"

namespace declgen {
namespace {

// The directory relative paths start from, for the log's %SRCROOT%.
std::string working_directory() {
  std::string dir(4096, '\0');
  // Every getcwd failure doubles the buffer and tries again, not just a short buffer, so a
  // directory that cannot be named ends as "/" once the 2 MB try fails.
  while (getcwd(dir.data(), dir.size()) == nullptr) {
    if (dir.size() > (1u << 20)) return "/";
    dir.resize(dir.size() * 2);
  }
  dir.resize(dir.find('\0'));
  return dir;
}

}  // namespace

bool write_sarif_stderr(const SarifLog& log, int status) {
  const std::string text = log.text(status, working_directory());
  std::fflush(stdout);
  return std::fwrite(text.data(), 1, text.size(), stderr) == text.size() &&
         std::fflush(stderr) == 0 && !std::ferror(stderr);
}

int write_sarif_file(const std::string& path, const SarifLog& log, int status) {
  const std::string text = log.text(status, working_directory());
  if (auto err = host::write_file_replacing(path, [&](TextSink& sink) { sink.write(text); })) {
    std::fflush(stdout);
    std::fprintf(stderr, "declgen: cannot write %s: %s\n", path.c_str(), err->c_str());
    return kStatusCouldNotWork;
  }
  return status;
}

}  // namespace declgen
