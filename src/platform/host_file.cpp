#include "platform/host_file.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/host_open.h"
#include "platform/sanitizers.h"

namespace platform {
namespace {

// One write(2) request. On x86-64 Linux (64-bit pointers: not x32) the
// request is made directly: with a second thread in the process the C
// library's wrapper is a cancellation point, and its bookkeeping runs on
// pages of its own (wrapper, cancellation state, call table) that every
// merged line would have to touch again after the request before. Sanitizer
// builds, GCC's and clang's, keep the wrapper, which their interceptors watch.
#if defined(__x86_64__) && defined(__LP64__) && defined(__linux__) &&              \
    !defined(MAPMERGE_ADDRESS_SANITIZER) && !defined(MAPMERGE_THREAD_SANITIZER) && \
    !defined(MAPMERGE_MEMORY_SANITIZER)
ssize_t write_request(int fd, const char* data, std::size_t size) {
  long result;
  asm volatile("syscall"
               : "=a"(result)
               : "0"(static_cast<long>(SYS_write)), "D"(fd), "S"(data), "d"(size)
               : "rcx", "r11", "memory");
  if (result < 0) {
    errno = static_cast<int>(-result);
    return -1;
  }
  return result;
}
#else
ssize_t write_request(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}
#endif

// One open host file descriptor. Its type and identity are taken once, when
// it is opened.
class HostFile final : public File {
 public:
  HostFile(int fd, const struct stat& status)
      : fd_(fd),
        disk_file_(S_ISREG(status.st_mode)),
        identity_{static_cast<std::uint64_t>(status.st_dev),
                  static_cast<std::uint64_t>(status.st_ino)} {}
  ~HostFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  ReadResult read(std::span<char> into) override {
    ssize_t count;
    do {
      count = ::read(fd_, into.data(), into.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) return ReadResult{0, FileError::from_errno(errno)};
    return ReadResult{static_cast<std::size_t>(count), FileError{}};
  }

  // [[gnu::hot]]: on the path of every merged line, which runs on one page
  // of code with the other such functions (README, "Speed").
  [[gnu::hot]] FileError write(std::string_view bytes) override {
    const std::size_t size = bytes.size();
    while (!bytes.empty()) {
      const ssize_t count = write_request(fd_, bytes.data(), bytes.size());
      if (count < 0) {
        if (errno == EINTR) continue;
        return cut_back(FileError::from_errno(errno), size - bytes.size());
      }
      // A write that takes nothing and reports nothing would loop forever.
      if (count == 0) return cut_back(FileError::from_errno(EIO), size - bytes.size());
      bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return FileError{};
  }

  FileError truncate_here() override {
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    if (position < 0) return FileError::from_errno(errno);
    int result;
    do {
      result = ::ftruncate(fd_, position);
    } while (result < 0 && errno == EINTR);
    if (result < 0) return FileError::from_errno(errno);
    return FileError{};
  }

  bool is_disk_file() const override { return disk_file_; }
  FileIdentity identity() const override { return identity_; }

  FileError close() override {
    const int fd = fd_;
    fd_ = -1;
    return close_descriptor(fd);
  }

 private:
  // A write that failed after `written` of its bytes went in (a full disk
  // or the file-size limit takes what fits, then refuses the rest): a disk
  // file is cut back to where the write began, so that it ends after the
  // last whole write, never inside a line. The error stays the write's.
  FileError cut_back(FileError error, std::size_t written) {
    if (written == 0 || !disk_file_) return error;
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    if (end < static_cast<off_t>(written)) return error;
    const off_t start = end - static_cast<off_t>(written);
    int result;
    do {
      result = ::ftruncate(fd_, start);
    } while (result < 0 && errno == EINTR);
    if (result == 0) ::lseek(fd_, start, SEEK_SET);
    return error;
  }

  int fd_;
  bool disk_file_;
  FileIdentity identity_;
};

}  // namespace

std::unique_ptr<File> make_host_file(int fd, const struct stat& status) {
  return std::make_unique<HostFile>(fd, status);
}

}  // namespace platform
