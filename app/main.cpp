// declgen NAME: translates the declarations of NAME.PRO into the C declarations of NAME.C.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <unistd.h>

#include "app/host.h"
#include "app/translate.h"
#include "front/errors.h"
#include "host/streams.h"
#include "host/terminal.h"

namespace {

using namespace declgen;

constexpr char kUsage[] = "usage: declgen NAME\n";
// On standard error during the key wait after a syntax error, when that is a terminal.
constexpr char kKeyPrompt[] = "Press any key to continue";
constexpr char kHelp[] =
    "Translates the declaration sections of NAME.PRO into the C declarations of NAME.C.\n"
    "NAME may have a directory part; an extension is replaced; both names are composed in\n"
    "upper case and looked up without regard to case. A file named --help.pro is reached as\n"
    "\"declgen ./--help\". See declgen(1).\n";

void show(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

int fail(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "declgen: %s\n", message.c_str());
  return 2;
}

// Writes out what the screen has buffered. A failed write is reported: status 2. (A closed pipe
// ends the process with SIGPIPE before that.)
bool flush_screen(int& status) {
  static bool failed = false;
  if (!failed && std::fflush(stdout) == 0) return true;
  status = 2;
  if (failed) return false;
  failed = true;
  const int err = errno;
  std::fprintf(stderr, "declgen: cannot write standard output: %s\n", std::strerror(err));
  return false;
}

// The input's path as a diagnostic names it: as it was opened, with "/" for "\\".
std::string source_path(std::string path) {
  std::ranges::replace(path, '\\', '/');
  return path;
}

// The diagnostics go below the screen text so far, which has been written out. False when they
// could not all be written (there is nowhere left to say so).
bool report(const std::string& diagnostics) {
  const std::size_t n = std::fwrite(diagnostics.data(), 1, diagnostics.size(), stderr);
  return n == diagnostics.size() && std::fflush(stderr) == 0 && !std::ferror(stderr);
}

int run(int argc, char** argv) {
  const std::string arg = host::argument_text(argc, argv);
  if (arg == "--help") {
    show(kUsage);
    show(kHelp);
    return 0;
  }
  if (arg == "--version") {
    show("declgen " DECLGEN_VERSION "\n");
    return 0;
  }
  const std::string in_name = host::with_extension(arg, ".PRO");
  const std::string out_name = host::with_extension(arg, ".C");
  if (arg.size() > host::kMaxName || in_name.size() > host::kMaxName ||
      out_name.size() > host::kMaxName) {
    return fail("name too long (63 characters at most): " + arg);
  }

  const host::Found in = host::find_input(in_name);
  if (in.error != 0 && in.error != ENOENT && in.error != EISDIR) {
    return fail(in.path + ": " + std::strerror(in.error));
  }
  if (in.error != 0) {
    show("File " + arg + " not found");
    int status = 2;
    if (!flush_screen(status)) return status;
    // On a terminal the line on standard error goes below the screen text, which ends without a
    // line break.
    if (isatty(STDERR_FILENO)) std::fputc('\n', stderr);
    if (arg.empty()) {
      std::fputs(kUsage, stderr);
    } else {
      std::fprintf(stderr, "declgen: %s: %s\n", in_name.c_str(), std::strerror(in.error));
    }
    return status;
  }
  std::string bytes;
  bool too_large = false;
  if (auto err = host::read_file(in.path, kMaxSourceBytes - 1, bytes, too_large)) {
    return fail(in_name + ": " + *err);
  }
  if (too_large) return fail(in_name + ": too large (65520 bytes or more)");

  Translation t;
  const Outcome outcome = t.prepare(std::move(bytes));
  show(t.screen());
  int status = 0;
  // Standard error: the warnings, then the error that ended the translation, if one did. What
  // cannot be said there fails the run as a screen that cannot be written does: status 2, and no
  // NAME.C.
  const auto diagnostics = [&] {
    if (t.diagnostics().empty()) return true;
    if (!flush_screen(status)) return false;
    if (!report(t.diagnostic(source_path(in.path)))) status = 2;
    return true;
  };
  const auto source_error = [&] { return status != 0 ? status : 1; };
  switch (outcome) {
    case Outcome::lexical_error:
      if (!diagnostics()) return status;
      return source_error();
    case Outcome::syntax_error:
      if (t.has_report()) {
        if (!diagnostics()) return status;
        host::wait_for_key(kKeyPrompt);
      }
      show(kParsingAborted);
      if (!flush_screen(status)) return status;
      host::beep();
      return source_error();
    case Outcome::bad_flow_pattern:
      if (!diagnostics()) return status;
      return source_error();
    case Outcome::generated:
      break;
  }
  // Nothing is written once the screen or standard error has failed.
  if (!diagnostics() || status != 0 || !flush_screen(status)) return status;
  const host::Found out = host::output_path(out_name);
  if (out.error != 0) return fail(out.path + ": " + std::strerror(out.error));
  const std::string& out_path = out.path;
  if (auto err = host::write_file_replacing(out_path, [&](TextSink& sink) { t.generate(sink); })) {
    return fail("cannot write " + out_name + ": " + *err);
  }
  show("\n" + out_name + " Generated");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  host::hold_standard_descriptors();
  host::install_signal_handlers();
  int status;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    status = fail("out of memory");
  }
  // Whatever the outcome, a screen that could not be written makes it a failure; a NAME.C
  // already in place stays.
  flush_screen(status);
  return status;
}
