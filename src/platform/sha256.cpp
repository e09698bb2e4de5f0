/*
 * Hasher feeds bytes to Nettle and spells the digest. file_sha256 opens the path, turns a folder
 * away and reads the file in 64 KiB blocks into one Hasher, counting the bytes. Descriptor closes
 * the file on every return, and failed() gives a digest that carries only an error.
 */
#include "platform/sha256.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

class Hasher {
 public:
  Hasher() { sha256_init(&context_); }
  void add(const void* bytes, std::size_t size) {
    sha256_update(&context_, size, static_cast<const std::uint8_t*>(bytes));
  }
  std::string hex() {
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context_, digest.size(), digest.data());
    return hex_digits(digest);
  }

 private:
  sha256_ctx context_{};
};

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The size stays 0 and sha256 stays empty, as a FileDigest after an error has them.
FileDigest failed(int error_number) {
  FileDigest digest;
  digest.error = FileError::from_errno(error_number);
  return digest;
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  Hasher hasher;
  hasher.add(bytes.data(), bytes.size());
  return hasher.hex();
}

FileDigest file_sha256(std::string_view path) {
  const std::string name(path);
  // Non-blocking, so that a FIFO put where a file was never keeps the
  // check waiting for a writer.
  const Descriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return failed(errno);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return failed(errno);
  // A folder opens for reading without complaint here, so fstat is what turns it away, with
  // EISDIR.
  if (S_ISDIR(status.st_mode)) return failed(EISDIR);
  Hasher hasher;
  FileDigest digest;
  std::array<char, 1 << 16> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    // A read cut short by a signal is tried again rather than taken as an error.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failed(errno);
    if (got == 0) break;
    hasher.add(buffer.data(), static_cast<std::size_t>(got));
    digest.size += static_cast<std::uint64_t>(got);
  }
  digest.sha256 = hasher.hex();
  return digest;
}

std::string absolute_path(std::string_view path) {
  const std::string name(path);
  char resolved[PATH_MAX];
  // realpath fills at most PATH_MAX bytes; any failure, a missing file among them, gives an empty
  // string.
  if (::realpath(name.c_str(), resolved) == nullptr) return {};
  return resolved;
}

}  // namespace platform
