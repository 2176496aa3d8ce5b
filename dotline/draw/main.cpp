// dotline-draw [--png FILE] [--trace] [--pixels] [--] [SCRIPT]
//
// Runs a drawing script (a file, or standard input when SCRIPT is absent or "-") against the
// library on the emulated display, then reports what is in video memory; FILE "-" is standard
// output. With neither --png nor --pixels the run only checks the script, and says so. Exit
// status 0 after a complete script, 2 after a script error, a bad command line, a file that
// cannot be read or written, or when memory ran out.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>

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
    "dotline library on an emulated CGA/EGA/VGA display, then reports video memory. Without\n"
    "--png and --pixels it only checks the script.\n"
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
  dotline::draw::FileSource source(fd);
  const dotline::draw::ScriptEnd end = dotline::draw::run_script(source, name);
  if (end.how == dotline::draw::ScriptEnd::kScriptError) {
    std::cout.flush();
    std::cerr << end.report;
    return kFailure;
  }
  if (end.how == dotline::draw::ScriptEnd::kReadError) return fail(end.report);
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
  if (!png_path && !pixels) {
    // Not an error: a way to check a script. But a run that shows nothing says so.
    std::cout.flush();
    std::cerr << "dotline-draw: " << name
              << ": script checked; --png FILE or --pixels shows what it draws\n";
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
