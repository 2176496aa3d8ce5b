// declgen [OPTION]... NAME...: translates the declarations of each NAME.PRO into the C
// declarations of NAME.C.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/check.h"
#include "app/host.h"
#include "app/options.h"
#include "app/sarif_output.h"
#include "app/translate.h"
#include "front/errors.h"
#include "host/streams.h"
#include "host/terminal.h"

namespace {

using namespace declgen;

// On standard error during the key wait after a syntax error, when that is a terminal.
constexpr char kKeyPrompt[] = "Press any key to continue";

void show(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// -fdiagnostics-format=sarif-*: the log that takes the place of the text diagnostics and of the
// "declgen: ..." lines; null while they are text.
SarifLog* sarif = nullptr;

int fail(const std::string& message) {
  if (sarif != nullptr) {
    sarif->notify(message);
    return kStatusCouldNotWork;
  }
  std::fflush(stdout);
  std::fprintf(stderr, "declgen: %s\n", message.c_str());
  return kStatusCouldNotWork;
}

// Writes out what the screen has buffered. A failed write is reported: status 2. (A closed pipe
// ends the process with SIGPIPE before that.)
bool flush_screen(int& status) {
  static bool failed = false;
  if (!failed && std::fflush(stdout) == 0) return true;
  status = kStatusCouldNotWork;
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

// One name of the command line, translated. The screen report goes to `screen` (shown at once
// unless quiet); wait_pending() tells when a syntax error's report asks for the key wait, which
// the caller gives once, after the last report.
class Run {
 public:
  explicit Run(const Options& options) : options_(options) {}

  int translate(const std::string& name, bool last);
  int translate_name(const std::string& name, bool last);
  bool wait_pending() const { return wait_pending_; }
  // Whether the screen report so far ends with a line break (or is empty).
  bool at_line_start() const { return at_line_start_; }

 private:
  const Options& options_;
  bool wait_pending_ = false;
  bool at_line_start_ = true;
  SarifLog* file_log_ = nullptr;  // sarif-file: the log of the name being translated
  std::string sarif_path_;        // and where it goes, once the input is found

  void screen(std::string_view text) {
    if (options_.quiet || text.empty()) return;
    show(text);
    at_line_start_ = text.back() == '\n';
  }
};

int Run::translate(const std::string& name, bool last) {
  if (options_.format != Options::Format::sarif_file) return translate_name(name, last);
  SarifLog log;
  file_log_ = &log;
  sarif_path_.clear();
  const int status = translate_name(name, last);
  file_log_ = sarif = nullptr;
  return sarif_path_.empty() ? status : write_sarif_file(sarif_path_, log, status);
}

int Run::translate_name(const std::string& name, bool last) {
  const std::string arg = host::argument_text(name);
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
    screen("File " + arg + " not found");
    int status = kStatusCouldNotWork;
    if (!flush_screen(status)) return status;
    // On a terminal the line on standard error goes below the screen text, which ends without a
    // line break.
    if (!options_.quiet && isatty(STDERR_FILENO)) std::fputc('\n', stderr);
    if (arg.empty() && sarif == nullptr) {
      std::fputs(kUsage, stderr);
    } else {
      fail(arg.empty() ? "no name given" : in_name + ": " + std::strerror(in.error));
    }
    return status;
  }
  std::string bytes;
  bool too_large = false;
  if (auto err = host::read_file(in.path, kMaxSourceBytes - 1, bytes, too_large)) {
    return fail(in_name + ": " + *err);
  }
  if (too_large) return fail(in_name + ": too large (65520 bytes or more)");
  if (file_log_ != nullptr) {
    sarif = file_log_;
    sarif_path_ = in.path + ".sarif";
  }

  Translation t;
  const Outcome outcome = t.prepare(std::move(bytes), options_.translate);
  screen(t.screen());
  const std::size_t repeat_limit = options_.diagnostics_limit ? kRepeatLimit : 0;
  if (sarif != nullptr) sarif->add(source_path(in.path), t, outcome, repeat_limit);
  int status = kStatusWritten;
  // Standard error: the warnings, then the error that ended the translation, if one did. What
  // cannot be said there fails the run as a screen that cannot be written does: status 2, and no
  // NAME.C.
  const auto diagnostics = [&] {
    if (t.diagnostics().empty() || sarif != nullptr) return true;
    if (!flush_screen(status)) return false;
    if (!report(t.diagnostic(source_path(in.path), repeat_limit))) status = kStatusCouldNotWork;
    return true;
  };
  const auto source_error = [&] { return status != kStatusWritten ? status : kStatusSourceError; };
  switch (outcome) {
    case Outcome::lexical_error:
    case Outcome::bad_flow_pattern:
    case Outcome::warnings_as_errors:
      if (!diagnostics()) return status;
      return source_error();
    case Outcome::syntax_error:
      if (t.has_report()) {
        if (!diagnostics()) return status;
        if (!options_.quiet) {
          if (last) {
            host::wait_for_key(kKeyPrompt);
          } else {
            wait_pending_ = true;
          }
        }
      }
      screen(kParsingAborted);
      if (!flush_screen(status)) return status;
      if (!options_.quiet) host::beep();
      return source_error();
    case Outcome::generated:
      break;
  }
  // Nothing is written once the screen or standard error has failed.
  if (!diagnostics() || status != kStatusWritten || !flush_screen(status)) return status;
  const host::Found out = host::output_path(out_name);
  if (out.error != 0) return fail(out.path + ": " + std::strerror(out.error));
  if (options_.check) return check_output(out.path, out_name, t);
  const std::string& out_path = out.path;
  if (auto err = host::write_file_replacing(out_path, [&](TextSink& sink) { t.generate(sink); })) {
    return fail("cannot write " + out_name + ": " + *err);
  }
  screen("\n" + out_name + " Generated");
  return kStatusWritten;
}

int run(int argc, char** argv) {
  ParsedOptions parsed = parse_options(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "declgen: %s\n%s", parsed.error.c_str(), kUsage);
    return kStatusCouldNotWork;
  }
  Options& options = parsed.options;
  if (options.help) {
    show(kUsage);
    show(help_text());
    return kStatusWritten;
  }
  if (options.version) {
    show("declgen " DECLGEN_VERSION "\n");
    return kStatusWritten;
  }
  // (Made only when asked for: its rules are built when it is.)
  std::optional<SarifLog> command_log;
  if (options.format == Options::Format::sarif_stderr) sarif = &command_log.emplace();
  // With --check standard output carries the diffs only: no screen report, no key wait.
  if (options.check) options.quiet = true;
  // No name is the empty name, which is not found.
  if (options.names.empty()) options.names.emplace_back();

  Run run(options);
  int status = kStatusWritten;
  for (std::size_t i = 0; i < options.names.size(); ++i) {
    // Each report starts on a line of its own.
    if (i != 0 && !run.at_line_start()) show("\n");
    const bool last = i + 1 == options.names.size();
    status = most_serious(status, run.translate(options.names[i], last));
  }
  if (run.wait_pending()) {
    flush_screen(status);
    host::wait_for_key(kKeyPrompt);
  }
  if (command_log) {
    if (!write_sarif_stderr(*command_log, status)) status = kStatusCouldNotWork;
    sarif = nullptr;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  host::hold_standard_descriptors();
  host::install_signal_handlers();
  int status;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    sarif = nullptr;  // (its log is gone with the stack): the plain line
    status = fail("out of memory");
  }
  // Whatever the outcome, a screen that could not be written makes it a failure; a NAME.C
  // already in place stays.
  flush_screen(status);
  return status;
}
