// declgen --check: NAME.C compared with what declgen would write, nothing written.
#pragma once

#include <string>
#include <string_view>

#include "app/translate.h"

namespace declgen {

// Compares the file at `path` (`name` is its composed name, for messages) with the C text of
// `t`, which has been prepared with the outcome `generated`. Returns 0 when the file has exactly
// those bytes; 3 when it is missing (a dangling symbolic link too) or differs, after writing the
// unified diff of the file against the C text on standard output; 2, after a "declgen: ..." line
// on standard error, when it cannot be compared: a directory, a FIFO, a device or a socket (no
// bytes to compare), a file that cannot be read.
int check_output(const std::string& path, std::string_view name, Translation& t);

}  // namespace declgen
