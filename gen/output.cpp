/*
 * Passes text to the sink in the order written; only upper-cased text is split to fit the buffer.
 */
#include "gen/output.h"

namespace declgen {

Output& Output::upper(std::string_view text) {
  while (!text.empty()) {
    // Makes room, so n is at least 1 and the loop ends.
    if (used_ == size_) flush();
    const std::size_t n = std::min(text.size(), size_ - used_);
    copy_upper(text.substr(0, n), buf_ + used_);
    used_ += n;
    text.remove_prefix(n);
  }
  return *this;
}

void Output::flush() {
  if (used_ == 0) return;
  sink_.write(std::string_view(buf_, used_));
  used_ = 0;
}

Output& Output::write_long(std::string_view text) {
  // Keeps earlier text first and leaves used_ at 0 for the copy below.
  flush();
  if (text.size() > size_) {
    sink_.write(text);
  } else {
    std::memcpy(buf_, text.data(), text.size());
    used_ = text.size();
  }
  return *this;
}

}  // namespace declgen
