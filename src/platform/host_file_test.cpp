#include "platform/host_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sanitizers.h"

namespace platform {
namespace {

// Under AddressSanitizer the bytes a file write takes are checked like any
// other memory read, whichever compiler made the build: a line written from
// past the end of its buffer is reported.
TEST(HostFileDeathTest, AddressSanitizerChecksTheBytesWritten) {
#ifndef MAPMERGE_ADDRESS_SANITIZER
  GTEST_SKIP() << "only in a build under AddressSanitizer";
#else
  EXPECT_DEATH(
      {
        const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        struct stat status;
        ::fstat(fd, &status);
        const std::unique_ptr<File> file = make_host_file(fd, status);
        const auto bytes = std::make_unique<char[]>(8);
        volatile std::size_t size = 16;  // 8 bytes past the end
        (void)file->write(std::string_view(bytes.get(), size));
      },
      "heap-buffer-overflow");
#endif
}

// Writes three lines of 400 bytes under a file-size limit of 1000; returns
// 0 when the file ends after the second one.
int write_over_the_file_size_limit(int fd) {
  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{1000, RLIM_INFINITY};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  struct stat status;
  ::fstat(fd, &status);
  const std::unique_ptr<File> file = make_host_file(fd, status);
  const std::string line = std::string(398, 'x') + "\r\n";
  for (int n = 0; n < 2; ++n) {
    if (file->write(line)) return 2;
  }
  const FileError refused = file->write(line);  // 200 of its bytes fit
  if (refused.host_errno != EFBIG) return 3;
  ::fstat(fd, &status);
  if (status.st_size != 800) return 4;
  // The next write starts where the file ends.
  if (file->write("ab")) return 5;
  ::fstat(fd, &status);
  return status.st_size == 802 ? 0 : 6;
}

// A write that the file-size limit (or a full disk) cuts short leaves no
// part of itself: the file ends after the last whole write. In a child
// process, whose limit is its own.
TEST(HostFileDeathTest, WriteCutShortLeavesNoPartOfItself) {
  char path[] = "/tmp/host-file-test-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  EXPECT_EXIT(std::exit(write_over_the_file_size_limit(fd)), ::testing::ExitedWithCode(0), "");
  ::close(fd);
  ::unlink(path);
}

}  // namespace
}  // namespace platform
