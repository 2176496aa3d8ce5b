// dotline-draw [--png FILE] [--trace] [--pixels] [--] [SCRIPT]
//
// Runs a drawing script (a file, or standard input when SCRIPT is absent or "-") against the
// library on the emulated display, then reports what is in video memory; FILE "-" is standard
// output. Exit status 0 after a complete script, 2 after a script error, a bad command line, a
// file that cannot be read or written, or when memory ran out.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dotline-display.h"
#include "dotline.h"
#include "dotline/hardware.hpp"
#include "host/replacing_file.h"
#include "host/streams.h"
#include "picture.hpp"
#include "script.hpp"

namespace {

constexpr int kFailure = 2;
constexpr char kUsage[] = "usage: dotline-draw [--png FILE] [--trace] [--pixels] [--] [SCRIPT]";
constexpr char kHelp[] =
    "Runs a drawing script (SCRIPT, or standard input when it is absent or \"-\") against the\n"
    "dotline library on an emulated CGA/EGA/VGA display, then reports video memory.\n"
    "\n"
    "  --png FILE, --png=FILE  write the visible screen as a PNG picture (\"-\": standard output)\n"
    "  --trace                 print the calls of the host's routines while the script runs\n"
    "  --pixels                list every pixel whose colour is not 0\n"
    "  --                      end of the options\n"
    "  --help, --version       this text; the version\n"
    "\n"
    "Script commands: mode, ega, clip, rowbytes, pixel, line, hooked, greg; see dotline-draw(1).\n";

int fail(const std::string& message) {
  std::cout.flush();
  std::cerr << "dotline-draw: " << message << '\n';
  return kFailure;
}

int usage(const std::string& message) {
  return fail(message + '\n' + kUsage);
}

int finish() {
  std::cout.flush();
  return std::cout ? 0 : fail("cannot write standard output");
}

// A script read a line at a time from a file descriptor, so that memory is bounded by the
// longest line.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd), buffer_(1 << 16) {}

  // The next line, without its line end; false at the end of the script or on a read error.
  bool next(std::string_view& line) {
    line_.clear();
    for (;;) {
      const char* from = buffer_.data() + begin_;
      if (const void* lf = std::memchr(from, '\n', end_ - begin_)) {
        const auto* at = static_cast<const char*>(lf);
        line_.append(from, static_cast<size_t>(at - from));
        begin_ += static_cast<size_t>(at - from) + 1;
        line = dotline::draw::without_cr(line_);
        return true;
      }
      line_.append(from, end_ - begin_);
      begin_ = end_ = 0;
      if (at_end_) {
        line = line_;
        return !line_.empty();  // a last line without a line end
      }
      const ssize_t n = read(fd_, buffer_.data(), buffer_.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        return false;
      }
      if (n == 0) at_end_ = true;
      end_ = static_cast<size_t>(n);
    }
  }
  // After next() returned false: 0 at the end of the script, else the errno value of the read.
  int error() const { return error_; }

 private:
  int fd_;
  std::vector<char> buffer_;
  size_t begin_ = 0, end_ = 0;
  std::string line_;
  bool at_end_ = false;
  int error_ = 0;
};

int run(int argc, char** argv) {
  std::optional<std::string> png_path, script_path;
  bool trace = false, pixels = false, options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!options || arg == "-" || arg.empty() || arg[0] != '-') {
      if (script_path) return usage("more than one script");
      script_path = arg;
    } else if (arg == "--") {
      options = false;
    } else if (arg == "--help") {
      std::cout << kUsage << '\n' << kHelp;
      return finish();
    } else if (arg == "--version") {
      std::cout << "dotline-draw " DOTLINE_DRAW_VERSION "\n";
      return finish();
    } else if (arg == "--png") {
      if (++i == argc) return usage("--png needs a file name");
      png_path = argv[i];
    } else if (arg.starts_with("--png=")) {
      png_path = arg.substr(6);
      if (png_path->empty()) return usage("--png needs a file name");
    } else if (arg == "--trace") {
      trace = true;
    } else if (arg == "--pixels") {
      pixels = true;
    } else {
      return usage("unknown option '" + arg + "'");
    }
  }
  if (png_path == "-" && (pixels || trace)) {
    return usage(std::string("--png - writes the picture to standard output; ") +
                 (pixels ? "--pixels" : "--trace") + " cannot go with it");
  }
  const std::string path = script_path.value_or("-");
  const std::string name = path == "-" ? "<stdin>" : path;
  int fd = STDIN_FILENO;
  if (path != "-") {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(name + ": " + std::strerror(errno));
  }

  dotline::draw::bind_host(trace ? &std::cout : nullptr);
  LineReader reader(fd);
  std::string_view line;
  for (size_t number = 1; reader.next(line); ++number) {
    if (const std::optional<std::string> error = dotline::draw::run_line(line)) {
      std::cout.flush();
      std::cerr << dotline::draw::line_error(name, number, *error);
      return kFailure;
    }
  }
  if (reader.error() != 0) return fail(name + ": " + std::strerror(reader.error()));
  if (fd != STDIN_FILENO) close(fd);

  if (pixels) {
    dotline::draw::list_pixels(dotline::hardware(), dotline::draw::video_mode(),
                               DotlineBytesPerRow(), std::cout);
  }
  // The trace and the pixel list are out before the picture: when they cannot be written, the
  // status is 2 and an existing picture stays.
  if (const int status = finish(); status != 0) return status;
  if (png_path) {
    if (const int err = DotlineDisplayWritePng(png_path->c_str())) {
      if (err == ENOMEM) return fail("out of memory");
      const std::string what = *png_path == "-" ? "standard output" : *png_path;
      return fail("cannot write " + what + ": " + std::strerror(err));
    }
  }
  return finish();
}

}  // namespace

int main(int argc, char** argv) {
  declgen::host::hold_standard_descriptors();
  declgen::host::install_fatal_signal_handlers();
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Whatever was being written has been removed on the way out; the old file stays.
    return fail("out of memory");
  }
}
