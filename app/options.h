// The command line of declgen: options first, then the names; "--" ends the options.
#pragma once

#include <string>
#include <vector>

#include "app/translate.h"

namespace declgen {

struct Options {
  TranslateOptions translate;
  bool help = false;
  bool version = false;
  bool quiet = false;  // no screen report and no key wait
  bool check = false;  // compare NAME.C with what would be written; write nothing
  enum class Format { text, sarif_stderr, sarif_file } format = Format::text;
  bool diagnostics_limit = true;  // repeats of one warning are summed up in a note
  std::vector<std::string> names;
};

// The outcome of parsing: the options, or the reason of a usage error.
struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is well formed
};

ParsedOptions parse_options(int argc, char** argv);

inline constexpr char kUsage[] = "usage: declgen [OPTION]... NAME...\n";

// The text of --help after the usage line: what declgen does, the options, the warnings.
std::string help_text();

// Exit statuses, and the one a command with several outcomes ends with: 2 over 1 over 3 over 0.
inline constexpr int kStatusWritten = 0;
inline constexpr int kStatusSourceError = 1;
inline constexpr int kStatusCouldNotWork = 2;
inline constexpr int kStatusOutOfDate = 3;
int most_serious(int a, int b);

}  // namespace declgen
