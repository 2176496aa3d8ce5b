// Files that dotline-draw writes: made beside their final name and renamed into place when
// complete, so that a failure or a fatal signal leaves the old file and no temporary one.
#ifndef DOTLINE_DRAW_OUTPUT_FILE_HPP
#define DOTLINE_DRAW_OUTPUT_FILE_HPP

#include <cstdio>
#include <string>

namespace dotline::draw {

// Makes SIGINT, SIGTERM, SIGHUP and SIGXFSZ (those not ignored when the program started) remove
// the temporary file of a ReplacingFile and then end the process by the same signal. SIGPIPE
// gets its default action.
void install_signal_handlers();

// A new file ".NAME.XXXXXX" in the folder of `path`, written through stream() and put in the
// place of `path` by commit(). It gets the permission bits of a regular file it replaces
// (set-user-ID and set-group-ID dropped), else those of a newly created file. Until commit()
// succeeds, the destructor (or a fatal signal) removes it. One at a time.
class ReplacingFile {
 public:
  explicit ReplacingFile(const std::string& path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Null when the file could not be made; errno tells why.
  std::FILE* stream() const { return stream_; }
  // Flushes and closes the stream and renames the file over `path`; returns 0 or an errno value.
  int commit();

 private:
  std::string path_, temp_;
  std::FILE* stream_ = nullptr;
  bool recorded_ = false;
};

}  // namespace dotline::draw

#endif  // DOTLINE_DRAW_OUTPUT_FILE_HPP
