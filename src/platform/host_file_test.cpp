#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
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

}  // namespace
}  // namespace platform
