/*
 * Drains the buffer to the sink and takes in texts that overflow it.
 */
#include "gen/output.h"

namespace declgen {

void Output::flush() {
  if (used_ == 0) return;
  sink_.write(std::string_view(buf_, used_));
  used_ = 0;
}

Output& Output::write_long(std::string_view text) {
  // Earlier text must go first, or the output would be out of order.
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
