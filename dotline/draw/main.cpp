// dotline-draw [--png FILE] [--trace] [--pixels] [SCRIPT]
//
// Runs a drawing script (a file, or standard input when SCRIPT is absent or "-") against the
// library on the emulated display, then reports what is in video memory. Exit status 0 after a
// complete script, 2 after a script error, a bad command line or a file that cannot be read or
// written.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "dotline.h"
#include "dotline/hardware.hpp"
#include "picture.hpp"
#include "script.hpp"

namespace {

constexpr int kFailure = 2;

int fail(const std::string& message) {
  std::cerr << "dotline-draw: " << message << '\n';
  return kFailure;
}

int usage(const std::string& message) {
  return fail(message + "\nusage: dotline-draw [--png FILE] [--trace] [--pixels] [SCRIPT]");
}

std::optional<std::string> read_script(const std::string& path) {
  std::ostringstream text;
  if (path == "-") {
    text << std::cin.rdbuf();
    if (std::cin.bad()) return std::nullopt;
    return text.str();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> png_path, script_path;
  bool trace = false, pixels = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--png") {
      if (++i == argc) return usage("--png needs a file name");
      png_path = argv[i];
    } else if (arg == "--trace") {
      trace = true;
    } else if (arg == "--pixels") {
      pixels = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option '" + arg + "'");
    } else if (script_path) {
      return usage("more than one script");
    } else {
      script_path = arg;
    }
  }
  const std::string path = script_path.value_or("-");

  errno = 0;
  const std::optional<std::string> script = read_script(path);
  if (!script) {
    return fail("cannot read " + (path == "-" ? std::string("standard input") : path) + ": " +
                std::strerror(errno));
  }

  dotline::draw::bind_host(trace ? &std::cout : nullptr);
  if (!dotline::draw::run_script(*script, std::cerr)) return kFailure;

  const dotline::EmulatedHardware& hw = dotline::hardware();
  const uint16_t mode = dotline::draw::video_mode();
  if (png_path) {
    std::string error;
    if (!dotline::draw::write_png(hw, mode, DotlineBytesPerRow(), *png_path, error)) {
      return fail(error);
    }
  }
  if (pixels) dotline::draw::list_pixels(hw, mode, DotlineBytesPerRow(), std::cout);
  std::cout.flush();
  return std::cout ? 0 : fail("cannot write standard output");
}
