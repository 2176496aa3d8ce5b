// Files that the tools write: made beside their final name and renamed into place when complete,
// so that a failure or a fatal signal leaves the old file and no temporary one.
#pragma once

#include <signal.h>

#include <cstdio>
#include <string>

namespace declgen::host {

// Makes SIGINT, SIGTERM, SIGHUP and SIGXFSZ (those not ignored when the program started) remove
// the temporary file of the ReplacingFile being written, call `undo` (async-signal-safe work
// only; may be null), and then end the process by the same signal, so that the shell and make see
// the usual status. SIGPIPE gets its default action.
void install_fatal_signal_handlers(void (*undo)() = nullptr);

// From a signal handler: `sig` again with its default action and unblocked, which ends or stops
// the process (after a stop it returns, with `sig` still set to its default action).
// Async-signal-safe.
void raise_with_default_action(int sig);

// Holds the fatal signals back for its lifetime, so that a handler never sees state half set.
class FatalSignalsHeld {
 public:
  FatalSignalsHeld();
  ~FatalSignalsHeld();
  FatalSignalsHeld(const FatalSignalsHeld&) = delete;
  FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// A new file ".NAME.XXXXXX" in the folder of `path`, written through fd() or stream() and put in
// the place of `path` by commit(), a plain rename over the old file (a crash leaves the old file
// or the new one, as far as the file system orders a rename after the data written before it;
// ext4 does by default). It gets the permission bits of a regular file it replaces (set-user-ID
// and set-group-ID dropped), else those of a newly created file. Until commit() succeeds, the
// destructor (or a fatal signal) removes it; its name is recorded with the fatal signals held, so
// that no signal finds a file without its name. One at a time.
class ReplacingFile {
 public:
  explicit ReplacingFile(const std::string& path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // -1 when the file could not be made; errno tells why.
  int fd() const { return fd_; }
  // The file as a stdio stream, made on the first call; null when it cannot be, errno tells why.
  std::FILE* stream();
  // Closes the file (flushing the stream) and renames it over `path`; returns 0 or an errno value.
  int commit();

 private:
  std::string path_, temp_;
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  bool recorded_ = false;
};

}  // namespace declgen::host
