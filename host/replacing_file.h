// Files that the tools write: made beside their final name and renamed into place when complete,
// so that a failure or a fatal signal leaves the old file and no temporary one.
#pragma once

#include <signal.h>

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace declgen::host {

// Makes every signal whose default action ends the process (all but SIGKILL and SIGSTOP of them,
// the real-time signals included) remove the temporary file of the ReplacingFile being written,
// call `undo` (async-signal-safe work only; may be null), and then end the process by the same
// signal, so that the shell and make see the usual status. A signal ignored when the program
// started stays ignored, except SIGPIPE, which is set to its default action first; a signal whose
// handler cannot be installed is left as it is. SIGSEGV, SIGBUS, SIGFPE and SIGILL raised by a
// fault of the process go on, after the cleanup, to the handler that was there before (a
// sanitizer's, say), if there was one; sent by a process (kill), they end it as the others do.
// Without this call a ReplacingFile works all the same, only a signal then leaves its temporary
// file.
void install_fatal_signal_handlers(void (*undo)() = nullptr);

// From a signal handler: `sig` again with its default action and unblocked, which ends or stops
// the process (after a stop it returns, with `sig` still set to its default action).
// Async-signal-safe.
void raise_with_default_action(int sig);

// Holds the ending signals back for its lifetime, so that a handler never sees state half set
// (those that an instruction raises, such as SIGSEGV, excepted: they cannot wait).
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
// destructor (or a fatal signal) removes it. It is made and its name recorded, renamed or removed
// with every signal that the handler catches held, the fault signals too (they may come from
// kill), so that no signal finds a file without its name; a fault that those few calls raised
// themselves would end the process by its default action and leave the file. One at a time.
//
// Where `path` is a FIFO or a device, the file is opened and written in place instead, and
// commit() only closes it; a FIFO that no process reads is an error at once (ENXIO), not a wait.
// Where it is a directory (EISDIR) or a socket (ENXIO), fd() is -1 from the start. A symbolic
// link is replaced, whatever it names.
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
  // Writes `bytes` to the file and compares them on the way with the old file at `path`, so that
  // commit() need not read anything back; returns 0 or an errno value. A file written through
  // write() alone is compared this way; one written through fd() or stream() is compared at
  // commit() by reading the new file back. Do not mix the two.
  int write(std::string_view bytes);
  // Closes the file (flushing the stream) and renames it over `path`; returns 0 or an errno value.
  // Where `path` is a regular file with exactly the new bytes already, it is left as it is (same
  // inode, same times) and the new file removed instead. The old file is read once, at most the
  // new file's size of it, and no further than the first difference (one of another size is not
  // read at all).
  int commit();
  // After a commit() that returned 0: whether the old file had the bytes and was kept.
  bool unchanged() const { return unchanged_; }

 private:
  std::string path_, temp_;
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  bool recorded_ = false;
  bool in_place_ = false;  // a FIFO or a device, written where it is
  bool unchanged_ = false;
  // What write() found of the old file: open while its bytes match those written so far.
  struct Old {
    bool tracked = false;  // write() has been called
    bool same = true;
    int fd = -1;
    off_t size = 0, written = 0;
    std::string buffer;
  } old_;

  void compare_with_old(std::string_view bytes);
  bool same_as_old() const;

  void open_in_place();
};

}  // namespace declgen::host
