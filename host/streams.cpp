#include "host/streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace declgen::host {

void hold_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (null < 0) return;  // no /dev/null (a bare chroot): left closed
    // The lowest free number is this one, the lower ones being open.
    if (null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

}  // namespace declgen::host
