// declgen NAME: translates the declarations of NAME.PRO into the C declarations of NAME.C.
#include <cstdio>
#include <new>
#include <string>

#include "app/host.h"
#include "app/translate.h"
#include "front/errors.h"

namespace {

using namespace declgen;

void show(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

int fail(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "declgen: %s\n", message.c_str());
  return 2;
}

int run(int argc, char** argv) {
  const std::string arg = host::argument_text(argc, argv);
  const std::string in_name = host::with_extension(arg, ".PRO");
  const std::string out_name = host::with_extension(arg, ".C");
  if (arg.size() > host::kMaxName || in_name.size() > host::kMaxName ||
      out_name.size() > host::kMaxName) {
    return fail("name too long (63 characters at most): " + arg);
  }

  const auto in_path = host::find_input(in_name);
  if (!in_path) {
    show("File " + arg + " not found");
    return 0;
  }
  std::string bytes;
  bool too_large = false;
  if (auto err = host::read_file(*in_path, kMaxSourceBytes - 1, bytes, too_large)) {
    return fail(in_name + ": " + *err);
  }
  if (too_large) return fail(in_name + ": too large (65520 bytes or more)");

  Translation t;
  bytes.resize(source_text(bytes).size());
  const Outcome outcome = t.prepare(std::move(bytes));
  show(t.screen());
  switch (outcome) {
    case Outcome::lexical_error:
      return 1;
    case Outcome::syntax_error:
      if (t.has_report()) {
        std::fflush(stdout);
        host::wait_for_key();
      }
      show(kParsingAborted);
      std::fflush(stdout);
      host::beep();
      return 0;
    case Outcome::bad_flow_pattern:
      return fail(t.message());
    case Outcome::generated:
      break;
  }
  std::fflush(stdout);
  const std::string out_path = host::output_path(out_name);
  if (auto err = host::write_file_replacing(out_path, [&](TextSink& sink) { t.generate(sink); })) {
    return fail("cannot write " + out_name + ": " + *err);
  }
  show("\n" + out_name + " Generated");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    status = fail("out of memory");
  }
  if (std::fflush(stdout) != 0 && status == 0) status = 2;
  return status;
}
