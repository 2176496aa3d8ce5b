// Where the SARIF log of -fdiagnostics-format goes: standard error, or NAME.PRO.sarif.
#pragma once

#include <string>

#include "app/sarif.h"

namespace declgen {

// Writes the log of a command that ends with `status` on standard error, after what standard
// output has buffered; false when standard error cannot take it.
bool write_sarif_stderr(const SarifLog& log, int status);

// Writes the log of one input, whose translation ended with `status`, to `path` as declgen writes
// NAME.C (a new file renamed into place). Returns `status`, or 2 after a "declgen: cannot write
// ..." line when the file cannot be written.
int write_sarif_file(const std::string& path, const SarifLog& log, int status);

}  // namespace declgen
