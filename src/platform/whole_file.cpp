/*
 * Reads a whole file, or standard input for "-", into one string with POSIX calls, each failure
 * turned from its errno into a FileError.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace platform {
namespace {

WholeFile failed(int error_number) {
  WholeFile file;
  file.error = FileError::from_errno(error_number);
  return file;
}

WholeFile read_all(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return failed(errno);
  // A folder is refused before any read, as EISDIR.
  if (S_ISDIR(status.st_mode)) return failed(EISDIR);
  WholeFile file;
  std::array<char, 1 << 16> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    // A read interrupted by a signal is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failed(errno);
    // End of file: every byte read so far is returned.
    if (got == 0) return file;
    file.bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace

WholeFile read_whole_file(std::string_view path) {
  if (path == "-") return read_all(STDIN_FILENO);
  const std::string name(path);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return failed(errno);
  WholeFile file = read_all(fd);
  ::close(fd);
  return file;
}

}  // namespace platform
