#include "platform/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/ascii.h"
#include "platform/code_page.h"
#include "platform/file_names.h"
#include "platform/host_file.h"

namespace platform {
namespace {

std::string working_folder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Without a working folder a relative name is taken from the root.
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string join(const std::string& folder, std::string_view step) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += step;
  return path;
}

// Calls `take(dir, entry)` for each entry of a folder but "." and "..".
// False, with errno set, when the folder cannot be opened.
template <typename Take>
bool for_each_entry(const std::string& folder, Take take) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") take(dir, *entry);
  }
  ::closedir(dir);
  return true;
}

// The names in a folder; empty when it cannot be read.
std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  for_each_entry(folder, [&names](DIR*, const dirent& entry) { names.emplace_back(entry.d_name); });
  return names;
}

// A host path found for a name, and what finding it learnt of the file there.
struct MatchedPath {
  std::string path;
  // The status of the path's last step when the search read it (lstat: for
  // a symbolic link, the link's own).
  std::optional<struct stat> status;
  // A step matched nothing: there is no file at the path.
  bool missing = false;
};

// The host path of the steps below `root`, each step replaced by the entry
// of its folder that it matches. From the first step that matches nothing
// on, the steps are taken as given: that is the name a new file gets, and
// the path whose opening reports what is missing.
MatchedPath match_steps(const std::string& root, const std::vector<std::string>& steps) {
  // The common case first: every step is there as given. One look-up of the
  // whole path answers for all of them.
  std::string whole = root;
  for (const std::string& step : steps) whole = join(whole, step);
  struct stat whole_status;
  if (::lstat(whole.c_str(), &whole_status) == 0) {
    return MatchedPath{std::move(whole), whole_status};
  }

  MatchedPath matched{root, std::nullopt};
  bool matching = true;
  for (const std::string& step : steps) {
    std::string exact = join(matched.path, step);
    matched.status.reset();
    if (matching) {
      struct stat status;
      if (::lstat(exact.c_str(), &status) == 0) {
        matched.path = std::move(exact);
        matched.status = status;
        continue;
      }
      if (errno == ENOENT) {
        if (std::optional<std::string> entry = match_entry(step, folder_entries(matched.path))) {
          matched.path = join(matched.path, *entry);
          continue;
        }
      }
      matching = false;
    }
    matched.path = std::move(exact);
  }
  matched.missing = !matching;
  return matched;
}

FileIdentity identity_of_status(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

// The identity of the file at a host path (followed through symbolic links);
// nullopt when there is none.
std::optional<FileIdentity> identity_at(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return identity_of_status(status);
}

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

int open_flags(Access access) {
  const int common = O_CLOEXEC | O_NOCTTY;
  switch (access) {
    case Access::read_write:
    case Access::read_write_if_disk_file:  // settled by open_path first
      return common | O_RDWR;
    case Access::read_only:
      return common | O_RDONLY;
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

// The working folder when the name is relative to it; a drive name or an
// absolute one does not need the look-up.
std::string working_folder_for(std::string_view name) {
  return is_relative_name(name) ? working_folder() : std::string();
}

// Where a resolved name lies on the host, or why it lies nowhere.
struct Located {
  MatchedPath matched;
  FileError error;
};

Located locate_resolved(const HostFileSystem& files, const ResolvedName& resolved) {
  if (resolved.forbidden) return Located{{}, FileError::made_up(FileErrorKind::invalid_name)};
  std::string root = "/";
  if (resolved.drive != 0) {
    std::optional<std::string> folder = files.drive_folder(resolved.drive);
    if (!folder) return Located{{}, FileError::made_up(FileErrorKind::invalid_drive)};
    root = std::move(*folder);
  }
  MatchedPath matched = match_steps(root, resolved.steps);
  // "name\" names a folder; the host refuses a file named so, as it should.
  if (resolved.trailing_separator) {
    matched.path += '/';
    matched.status.reset();
  }
  return Located{std::move(matched), FileError{}};
}

// Opens a descriptor at a host path, with the sharing and the read-only
// attribute of this file system; `status` gets the file's. -1, with the
// error, when it cannot be opened. No memory from the heap.
int open_descriptor(const char* path, Access access, Disposition disposition, struct stat& status,
                    FileError& error) {
  // A FIFO is never held for reading and writing: its reader would wait for
  // an end that never comes while this process holds the writing end itself.
  // One to be written is opened for writing only and without waiting, so
  // that one without a reader fails at once (ENXIO) instead of hanging.
  struct stat named;
  const bool named_exists = access != Access::read_only && ::stat(path, &named) == 0;
  const bool chosen_by_kind = access == Access::read_write_if_disk_file;
  if (chosen_by_kind) {
    const bool stream = named_exists && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode);
    access = stream ? Access::read_only : Access::read_write;
  }
  const bool fifo_to_write = access != Access::read_only && named_exists && S_ISFIFO(named.st_mode);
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
  // Writes to a FIFO wait for its reader like any other write.
  if (fifo_to_write) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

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
  if (access != Access::read_only && !created && S_ISREG(status.st_mode) &&
      (status.st_mode & 0222) == 0) {
    return refuse(FileError::from_errno(EACCES));
  }

  // Sharing belongs to disk files: a device or a FIFO is shared freely, so
  // that two runs may both write to /dev/null.
  if (access != Access::append_only && S_ISREG(status.st_mode)) {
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

OpenResult open_path(const std::string& host_path, Access access, Disposition disposition) {
  struct stat status;
  FileError error;
  const int fd = open_descriptor(host_path.c_str(), access, disposition, status, error);
  if (fd < 0) return OpenResult{nullptr, error};
  return OpenResult{make_host_file(fd, status), FileError{}};
}

// Writes the pieces one after another, in as few requests as the host
// takes, going on after short writes.
FileError write_pieces(int fd, std::span<const std::string_view> pieces) {
  constexpr std::size_t batch = 64;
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

}  // namespace

std::string drive_variable(char letter) {
  return std::string("MAPMERGE_DRIVE_") + to_ascii_upper(letter);
}

std::optional<std::string> HostFileSystem::drive_folder(char letter) const {
  if (auto folder = environment_.get(drive_variable(letter)); folder && !folder->empty()) {
    return *folder;
  }
  std::string data_home;
  if (auto xdg = environment_.get("XDG_DATA_HOME"); xdg && !xdg->empty()) {
    data_home = *xdg;
  } else if (auto home = environment_.get("HOME"); home && !home->empty()) {
    data_home = join(*home, ".local/share");
  } else {
    return std::nullopt;
  }
  return join(data_home, "mapmerge/drives/") + to_ascii_lower(letter);
}

Location HostFileSystem::locate(std::string_view name) {
  Location location;
  const std::optional<ResolvedName> resolved = resolve_name(name, working_folder_for(name));
  if (!resolved) {
    location.error = FileError::made_up(FileErrorKind::invalid_name);
    return location;
  }
  // A name with a character Windows forbids still has a full name;
  // locate_resolved refuses it.
  location.shown_name = full_name_of(*resolved);
  Located located = locate_resolved(*this, *resolved);
  location.error = located.error;
  if (located.error) return location;
  location.path = std::move(located.matched.path);
  // The search read the status of the last step already, unless it found
  // that step among the folder's entries (no look-up of its own) or the
  // step is a symbolic link (the status is the link's): then one more
  // look-up, which follows links.
  const std::optional<struct stat>& status = located.matched.status;
  if (status && !S_ISLNK(status->st_mode)) {
    location.identity = identity_of_status(*status);
  } else if (!located.matched.missing) {
    location.identity = identity_at(location.path);
  }
  return location;
}

Location HostFileSystem::locate_host_path(std::string_view path) {
  Location location;
  location.shown_name = shown_host_path(path);
  // The host would read a name with a NUL in it as the shorter name before
  // it: another file.
  if (path.find('\0') != std::string_view::npos) {
    location.error = FileError::made_up(FileErrorKind::invalid_name);
    return location;
  }
  location.path = std::string(path);
  location.identity = identity_at(location.path);
  return location;
}

OpenResult HostFileSystem::open(const Location& location, Access access, Disposition disposition) {
  if (location.error) return OpenResult{nullptr, location.error};
  return open_path(location.path, access, disposition);
}

FileError HostFileSystem::append_to_host_path(std::string_view path,
                                              std::span<const std::string_view> pieces) {
  // The host takes the name NUL-terminated; one with a NUL in it would be
  // read as the shorter name before it, another file.
  char terminated[PATH_MAX];
  if (path.find('\0') != std::string_view::npos) {
    return FileError::made_up(FileErrorKind::invalid_name);
  }
  if (path.size() >= sizeof terminated) return FileError::from_errno(ENAMETOOLONG);
  std::memcpy(terminated, path.data(), path.size());
  terminated[path.size()] = '\0';
  struct stat status;
  FileError error;
  const int fd =
      open_descriptor(terminated, Access::append_only, Disposition::open_or_create, status, error);
  if (fd < 0) return error;
  error = write_pieces(fd, pieces);
  // On Linux the descriptor is gone even when close reports EINTR.
  if (::close(fd) != 0 && errno != EINTR && !error) error = FileError::from_errno(errno);
  return error;
}

FolderListing HostFileSystem::list_folder(std::string_view name) {
  const std::optional<ResolvedName> resolved = resolve_name(name, working_folder_for(name));
  if (!resolved) return FolderListing{{}, FileError::made_up(FileErrorKind::invalid_name)};
  const Located located = locate_resolved(*this, *resolved);
  if (located.error) return FolderListing{{}, located.error};
  const std::string& folder = located.matched.path;
  FolderListing listing;
  const bool listed = for_each_entry(folder, [&listing](DIR* dir, const dirent& entry) {
    struct stat status;
    if (::fstatat(::dirfd(dir), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode)) return;
    if (std::optional<std::string> cp932 = utf8_to_cp932(entry.d_name)) {
      listing.names.push_back(std::move(*cp932));
    }
  });
  if (!listed) {
    // A folder that is missing is a missing path, whatever holds it.
    const int error = errno;
    return FolderListing{{},
                         error == ENOENT ? FileError{FileErrorKind::path_not_found, ENOENT}
                                         : FileError::from_errno(error)};
  }
  return listing;
}

}  // namespace platform
