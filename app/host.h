// The platform layer of the driver: command line, file names on a case-sensitive file system,
// reading the input and writing the output file (the terminal and the replacing file are in
// host/, shared with dotline-draw).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gen/output.h"

namespace declgen::host {

// Names are composed in 64 bytes: 63 characters and the terminating zero.
inline constexpr std::size_t kMaxName = 63;

// A name of the command line as a DOS command tail gives it: leading blanks and tabs removed.
std::string argument_text(std::string_view arg);

// The name up to its extension (a full stop not part of "." or ".." before a directory
// separator), then `ext`, with a-z turned into A-Z.
std::string with_extension(std::string_view name, std::string_view ext);

// What a look-up came to: `path` when `error` is 0. Otherwise `error` is ENOENT (nothing of that
// name), EISDIR (only a directory of that name, where a file was wanted), or the errno value of a
// failure that leaves the answer open, `path` then naming what could not be read (a directory
// that cannot be listed, for one).
struct Found {
  std::string path;
  int error = 0;
};

// The path of an existing file (not a directory) under `name`; where a component does not exist
// with the exact name, it is matched without regard to the case of A-Z ("\" and "/" separate
// directories).
Found find_input(std::string_view name);

// The path under which the output file `name` is written: an existing entry whose name differs
// only in case, else `name` itself, with its directories found as for find_input. Its error is
// never ENOENT or EISDIR.
Found output_path(std::string_view name);

// Reads at most `limit` bytes of the file into `bytes`; sets `too_large` when there are more.
// Returns an error reason (strerror text) or nothing.
std::optional<std::string> read_file(const std::string& path, std::size_t limit, std::string& bytes,
                                     bool& too_large);

// Makes every signal whose default action ends the process (SIGKILL and SIGSTOP aside; those
// ignored when the program started stay ignored, but for SIGPIPE, set to its default) remove the
// temporary file of write_file_replacing and restore the terminal mode of wait_for_key, and then
// end the process by the same signal (see install_fatal_signal_handlers).
void install_signal_handlers();

// Writes a new file beside `path` through the sink given to `produce`, and renames it over
// `path` when complete (a FIFO or a device at `path` is written in place, see ReplacingFile); the
// new file has the permission bits of a regular file it replaces (set-user-ID and set-group-ID
// dropped), else those of a newly created file. On failure, an exception from `produce` or a fatal
// signal, the temporary file is removed and `path` is untouched; a failure returns the reason, an
// exception passes on.
std::optional<std::string> write_file_replacing(const std::string& path,
                                                const std::function<void(TextSink&)>& produce);

}  // namespace declgen::host
