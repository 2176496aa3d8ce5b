// The diagnostics of a command as one SARIF 2.1.0 log, as code-scanning services and the problem
// panels of editors read it: one run, the tool with a rule for every warning (its option name is
// the rule's id) and every error, the files translated, a result for each warning and error with
// its notes as related locations, and the messages of a failure to work as tool execution
// notifications. No I/O of its own.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/translate.h"

namespace declgen {

class SarifLog {
 public:
  SarifLog();
  ~SarifLog();
  SarifLog(const SarifLog&) = delete;
  SarifLog& operator=(const SarifLog&) = delete;

  // The diagnostics of `t`, prepared with `outcome`, about the file `path` as it was opened,
  // within the limit of repeats of the text form (0: all of them; see front/diagnostic.h): the
  // last result shown of a warning about one subject gets the note that sums up the rest, and
  // their count as the property "repeatsNotShown".
  void add(std::string_view path, const Translation& t, Outcome outcome,
           std::size_t repeat_limit = kRepeatLimit);
  // A message of a failure to work (the text after "declgen: "): a notification of level error,
  // and the run's execution is not successful.
  void notify(std::string_view message);
  // The log, one JSON text ending with a line feed, for a command that ended with `exit_code`.
  // `directory` (absolute) is what the relative paths are relative to.
  std::string text(int exit_code, std::string_view directory) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// `path` as a URI reference: unreserved bytes and "/" as they are, every other byte as %XX.
std::string uri_of_path(std::string_view path);

}  // namespace declgen
