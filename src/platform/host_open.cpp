#include "platform/host_open.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace platform {
namespace {

// The error of a failed open. A missing file whose folder is missing too is
// a missing path. No memory from the heap.
FileError open_error(int error_number, const char* path) {
  FileError error = FileError::from_errno(error_number);
  if (error_number != ENOENT) return error;
  // The folder that holds the path: up to its last '/', "." without one.
  char folder[PATH_MAX];
  const char* slash = std::strrchr(path, '/');
  std::size_t length = slash == nullptr ? 0 : static_cast<std::size_t>(slash - path);
  if (slash == path) length = 1;  // the root
  if (length >= sizeof folder) return error;
  if (slash == nullptr) {
    folder[0] = '.';
    length = 1;
  } else {
    std::memcpy(folder, path, length);
  }
  folder[length] = '\0';
  struct stat status;
  if (::stat(folder, &status) != 0 || !S_ISDIR(status.st_mode)) {
    error.kind = FileErrorKind::path_not_found;
  }
  return error;
}

bool reads_only(Access access) {
  return access == Access::read_only || access == Access::read_only_no_lock;
}

int open_flags(Access access) {
  const int common = O_CLOEXEC | O_NOCTTY;
  switch (access) {
    case Access::read_write:
    case Access::read_write_if_disk_file:  // settled by open_path first
      return common | O_RDWR;
    case Access::read_only:
      return common | O_RDONLY;
    case Access::read_only_no_lock:
      // Without waiting: a FIFO that has no writer would hold the open for
      // ever. Cleared again once the file is open.
      return common | O_RDONLY | O_NONBLOCK;
    case Access::append_only:
      return common | O_WRONLY | O_APPEND;
  }
  return common | O_RDONLY;
}

// The flags that open a FIFO for writing only, without waiting for a reader.
int write_only_flags(Access access) {
  const int flags = O_CLOEXEC | O_NOCTTY | O_WRONLY | O_NONBLOCK;
  return access == Access::append_only ? flags | O_APPEND : flags;
}

}  // namespace

int open_descriptor(const char* path, Access access, Disposition disposition, struct stat& status,
                    FileError& error) {
  // A FIFO is never held for reading and writing: its reader would wait for
  // an end that never comes while this process holds the writing end itself.
  // One to be written is opened for writing only and without waiting, so
  // that one without a reader fails at once (ENXIO) instead of hanging.
  struct stat named;
  const bool named_exists = !reads_only(access) && ::stat(path, &named) == 0;
  const bool chosen_by_kind = access == Access::read_write_if_disk_file;
  if (chosen_by_kind) {
    const bool stream = named_exists && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode);
    access = stream ? Access::read_only : Access::read_write;
  }
  const bool fifo_to_write = !reads_only(access) && named_exists && S_ISFIFO(named.st_mode);
  const int flags = fifo_to_write ? write_only_flags(access) : open_flags(access);
  // A file is created only after an open without O_CREAT found none, and
  // exclusively, so that a file this call made is told apart from one that
  // was there (the read-only attribute below concerns only the latter).
  int fd = -1;
  bool created = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    do {
      fd = ::open(path, flags);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != ENOENT || disposition != Disposition::open_or_create) break;
    fd = ::open(path, flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      created = true;
      break;
    }
    // EEXIST: someone made it in between; open it as an existing file.
    if (errno != EEXIST) break;
  }
  if (fd < 0) {
    error = open_error(errno, path);
    return -1;
  }
  // From here on a write to a FIFO waits for its reader, and a read for its
  // writer's data, as any write and read does.
  if (fifo_to_write || access == Access::read_only_no_lock) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }

  auto refuse = [fd, &error](FileError why) {
    ::close(fd);
    error = why;
    return -1;
  };
  if (::fstat(fd, &status) != 0) return refuse(FileError::from_errno(errno));
  if (S_ISDIR(status.st_mode)) return refuse(FileError::from_errno(EISDIR));
  // Replaced by a FIFO or a device since the look-up above: not held for
  // writing after all.
  if (chosen_by_kind && access == Access::read_write && !S_ISREG(status.st_mode)) {
    ::close(fd);
    return open_descriptor(path, Access::read_only, Disposition::open_existing, status, error);
  }
  // No write permission bit at all is the read-only attribute; it holds for
  // every user, root included.
  if (!reads_only(access) && !created && S_ISREG(status.st_mode) && (status.st_mode & 0222) == 0) {
    return refuse(FileError::from_errno(EACCES));
  }

  // Sharing belongs to disk files: a device or a FIFO is shared freely, so
  // that two runs may both write to /dev/null. An appending open and one
  // that reads without a lock take no part in it.
  if (access != Access::append_only && access != Access::read_only_no_lock &&
      S_ISREG(status.st_mode)) {
    struct flock lock = {};
    lock.l_type = access == Access::read_write ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file, however long it gets
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
      // A lock held elsewhere is a sharing violation. A file that cannot be
      // locked at all (a file system without such locks) is used without
      // one.
      if (errno == EAGAIN || errno == EACCES) {
        return refuse(FileError::made_up(FileErrorKind::sharing_violation));
      }
    }
  }
  return fd;
}

FileError close_descriptor(int fd) {
  if (::close(fd) != 0 && errno != EINTR) return FileError::from_errno(errno);
  return FileError{};
}

FileError write_pieces(int fd, std::span<const std::string_view> pieces) {
  // As many pieces as one request takes (IOV_MAX): a log's text goes to a
  // file opened for appending in one write, not interleaved with another
  // process's.
  constexpr std::size_t batch = IOV_MAX;
  std::size_t next = 0;
  std::size_t skip = 0;  // bytes of pieces[next] already written
  for (;;) {
    while (next < pieces.size() && pieces[next].size() == skip) {
      ++next;
      skip = 0;
    }
    if (next == pieces.size()) return FileError{};
    iovec vectors[batch];
    std::size_t count = 0;
    for (std::size_t i = next; i < pieces.size() && count < batch; ++i) {
      const std::string_view piece = i == next ? pieces[i].substr(skip) : pieces[i];
      if (!piece.empty()) vectors[count++] = iovec{const_cast<char*>(piece.data()), piece.size()};
    }
    const ssize_t written = ::writev(fd, vectors, static_cast<int>(count));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return FileError::from_errno(errno);
    // A write that takes nothing and reports nothing would loop forever.
    if (written == 0) return FileError::from_errno(EIO);
    for (auto left = static_cast<std::size_t>(written); left > 0;) {
      const std::size_t taken = std::min(left, pieces[next].size() - skip);
      skip += taken;
      left -= taken;
      if (skip == pieces[next].size()) {
        ++next;
        skip = 0;
      }
    }
  }
}

}  // namespace platform
