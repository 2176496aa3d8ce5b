/*
 * Parses argv into an Options value and writes the --help text, both from one table of option
 * rows. parse_options walks the arguments in order and gives an option to apply, which finds its
 * row and stores the effect; the first error text ends the parse and leaves the options half
 * filled, so a caller must look at the error first. help_text prints the same rows and the warning
 * table in two columns. most_serious folds the statuses of several names into one.
 */
#include "app/options.h"

#include <array>
#include <string_view>

#include "front/warnings.h"

namespace declgen {
namespace {

enum class Id {
  help,
  version,
  quiet,
  check,
  werror,
  warning,     // -Wname
  no_warning,  // -Wno-name
  format,
  no_limit,
};

struct Row {
  Id id;
  std::string_view spelling;  // with a "=" at its end when a value follows
  std::string_view shown;     // as --help shows it
  std::string_view help;
};

// The first row that matches wins, so the order matters: -Werror and -Wno- stand before -W, which
// would otherwise take them as warnings called "error" and "no-NAME". It is also the order of
// --help, where a row with an empty shown text, such as --quiet, is left out.
constexpr std::array kOptions{
    Row{Id::check, "--check", "--check",
        "write nothing; exit 0 when NAME.C is what declgen would write, 3 and a diff when not"},
    Row{Id::quiet, "-q", "-q, --quiet", "no screen report and no key wait"},
    Row{Id::quiet, "--quiet", "", ""},
    Row{Id::werror, "-Werror", "-Werror", "make every warning an error"},
    Row{Id::no_warning, "-Wno-", "-Wno-NAME", "do not give the warning NAME"},
    Row{Id::warning, "-W", "-WNAME", "give the warning NAME (see below)"},
    Row{Id::format, "-fdiagnostics-format=", "-fdiagnostics-format=FORMAT",
        "text (the default), sarif-stderr or sarif-file (NAME.PRO.sarif)"},
    Row{Id::no_limit, "-fno-diagnostics-limit", "-fno-diagnostics-limit",
        "show every repeat of a warning about one name"},
    Row{Id::help, "--help", "--help", "show this text"},
    Row{Id::version, "--version", "--version", "show the version"},
};

// Applies option `arg`; an error text when it is none.
std::string apply(std::string_view arg, Options& o) {
  for (const Row& row : kOptions) {
    const bool prefix =
        row.id == Id::warning || row.id == Id::no_warning || row.spelling.ends_with('=');
    if (prefix ? !arg.starts_with(row.spelling) : arg != row.spelling) continue;
    // For "-Wno-x" the 5 characters of the spelling are cut off and "x" is left; an exact option
    // gets an empty value, as substr may start at the very end.
    const std::string_view value = arg.substr(prefix ? row.spelling.size() : arg.size());
    switch (row.id) {
      case Id::help:
        o.help = true;
        return {};
      case Id::version:
        o.version = true;
        return {};
      case Id::quiet:
        o.quiet = true;
        return {};
      case Id::check:
        o.check = true;
        return {};
      case Id::werror:
        o.translate.werror = true;
        return {};
      case Id::warning:
      case Id::no_warning:
        if (const auto w = find_warning(value)) {
          o.translate.warnings.set(*w, row.id == Id::warning);
          return {};
        }
        return "unknown warning '" + std::string(arg) + "' (declgen --help lists them)";
      case Id::format:
        if (value == "text") {
          o.format = Options::Format::text;
        } else if (value == "sarif-stderr") {
          o.format = Options::Format::sarif_stderr;
        } else if (value == "sarif-file") {
          o.format = Options::Format::sarif_file;
        } else {
          return "unknown diagnostics format '" + std::string(value) +
                 "' (text, sarif-stderr or sarif-file)";
        }
        return {};
      case Id::no_limit:
        o.diagnostics_limit = false;
        return {};
    }
  }
  return "unknown option '" + std::string(arg) + "'";
}

}  // namespace

ParsedOptions parse_options(int argc, char** argv) {
  ParsedOptions p;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // This test comes before the one for options after a name, so "A -- -b" is accepted and gives
    // the names A and -b. A second "--" is itself a name.
    if (!options_end && arg == "--") {
      options_end = true;
      continue;
    }
    // A lone "-" is a name, not an option.
    if (!options_end && arg.starts_with('-') && arg.size() > 1) {
      if (!p.options.names.empty()) {
        p.error =
            "option '" + std::string(arg) + "' after a name: options come first ('--' ends them)";
        return p;
      }
      if (std::string e = apply(arg, p.options); !e.empty()) {
        p.error = std::move(e);
        return p;
      }
      continue;
    }
    p.options.names.emplace_back(arg);
  }
  return p;
}

std::string help_text() {
  std::string h =
      "Translates the declaration sections of each NAME.PRO into the C declarations of NAME.C.\n"
      "NAME may have a directory part; an extension is replaced; both names are composed in\n"
      "upper case and looked up without regard to case. A file whose name begins with '-' is\n"
      "reached after '--' or as \"./-name\". See declgen(1).\n"
      "\nOptions:\n";
  // The left column, then the text in lines of at most 80 columns.
  const auto line = [&h](std::string_view left, std::string_view text) {
    constexpr std::size_t kIndent = 30, kWidth = 80;
    std::string l = "  ";
    l += left;
    // At least one blank must separate the columns. "-fdiagnostics-format=FORMAT" makes 29
    // characters with its indent and just fits; one more would move the help text to the next
    // line.
    if (l.size() + 1 > kIndent) {
      l += '\n';
      l.append(kIndent, ' ');
    } else {
      l.resize(kIndent, ' ');
    }
    std::size_t column = kIndent;
    while (!text.empty()) {
      const std::size_t cut = text.find(' ');
      const std::string_view word = text.substr(0, cut);
      // At column 74 a word of 5 letters fits (74 + 1 + 5 = 80) and one of 6 wraps. The first word
      // of a line is not wrapped, so a very long one overflows instead of leaving an empty line.
      if (column > kIndent && column + 1 + word.size() > kWidth) {
        l += '\n' + std::string(kIndent, ' ');
        column = kIndent;
      } else if (column > kIndent) {
        l += ' ';
        ++column;
      }
      l += word;
      column += word.size();
      // Without the npos case, cut + 1 would wrap to 0 and the last word would repeat for ever.
      text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    }
    h += l;
    h += '\n';
  };
  for (const Row& row : kOptions) {
    if (!row.shown.empty()) line(row.shown, row.help);
  }
  h += "\nWarnings (-WNAME gives one, -Wno-NAME turns it off):\n";
  for (const WarningInfo& w : warning_table()) {
    std::string left(w.name);
    if (!w.on_by_default) left += " (off by default)";
    line(left, w.help);
  }
  h += "\nExit status: 0 written (or up to date), 1 the source has an error, 2 declgen could not\n"
       "work, 3 --check found NAME.C out of date.\n";
  return h;
}

int most_serious(int a, int b) {
  // The status values are not in order of weight: for 3 and 1 the ranks are 1 and 2, so 1 is
  // returned. On a tie a stays.
  const auto rank = [](int s) {
    switch (s) {
      case kStatusCouldNotWork:
        return 3;
      case kStatusSourceError:
        return 2;
      case kStatusOutOfDate:
        return 1;
      default:
        return 0;
    }
  };
  return rank(b) > rank(a) ? b : a;
}

}  // namespace declgen
