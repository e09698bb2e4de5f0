#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool ensure_standard_descriptors(ClosedOutput closed_output) {
  const int output_flags = closed_output == ClosedOutput::discarded ? O_WRONLY : O_RDONLY;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open gives the lowest free descriptor: this one, since every one
    // below it is open by now.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : output_flags);
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  return true;
}

}  // namespace platform
