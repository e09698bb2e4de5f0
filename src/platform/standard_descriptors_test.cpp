#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

// Whether the descriptor is open on /dev/null.
bool on_dev_null(int fd) {
  struct stat opened;
  struct stat null;
  return ::fstat(fd, &opened) == 0 && ::stat("/dev/null", &null) == 0 &&
         opened.st_rdev == null.st_rdev && S_ISCHR(opened.st_mode);
}

// In a child process: closes the descriptors of `closed` (a bit per
// descriptor), makes sure of the standard ones, and then opens a file, which
// must land above them; a write to a closed output then fails or succeeds
// as `closed_output` says. The child's exit status is 0 when all went so.
int run_child(unsigned closed, ClosedOutput closed_output) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int fd = 0; fd <= 2; ++fd) {
      if ((closed & (1u << fd)) != 0) ::close(fd);
    }
    if (!ensure_standard_descriptors(closed_output)) ::_exit(10);
    for (int fd = 0; fd <= 2; ++fd) {
      if ((closed & (1u << fd)) != 0 && !on_dev_null(fd)) ::_exit(11 + fd);
    }
    for (int fd = 1; fd <= 2; ++fd) {
      if ((closed & (1u << fd)) == 0) continue;
      const bool written = ::write(fd, "x", 1) == 1;
      if (written != (closed_output == ClosedOutput::discarded)) ::_exit(15 + fd);
      if (!written && errno != EBADF) ::_exit(18 + fd);
    }
    const int next = ::open("/dev/null", O_RDONLY);
    ::_exit(next > 2 ? 0 : 20);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNull) {
  for (const ClosedOutput closed_output : {ClosedOutput::discarded, ClosedOutput::refused}) {
    for (unsigned closed = 0; closed < 8; ++closed) {
      EXPECT_EQ(run_child(closed, closed_output), 0)
          << "closed descriptors, as bits: " << closed << "; writes refused "
          << (closed_output == ClosedOutput::refused);
    }
  }
}

}  // namespace
}  // namespace platform
