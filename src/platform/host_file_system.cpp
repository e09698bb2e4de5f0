#include "platform/host_file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_names.h"
#include "platform/host_file.h"
#include "platform/host_open.h"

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
  // A step matched several entries ignoring case and none exactly: the name
  // lies nowhere, and this says which entries it could have meant.
  FileError error = {};
};

// The host path of the steps below `root`, each step replaced by the entry
// of its folder that it names (file_names.h). From the first step that
// matches nothing on, the steps are taken as given: that is the name a new
// file gets, and the path whose opening reports what is missing.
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
        const std::vector<std::string> named = entries_named(step, folder_entries(matched.path));
        if (named.size() == 1) {
          matched.path = join(matched.path, named.front());
          continue;
        }
        if (named.size() > 1) {
          return MatchedPath{{}, std::nullopt, false, case_variants_error(named)};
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
  if (matched.error) return Located{{}, matched.error};
  // "name\" names a folder; the host refuses a file named so, as it should.
  if (resolved.trailing_separator) {
    matched.path += '/';
    matched.status.reset();
  }
  return Located{std::move(matched), FileError{}};
}

OpenResult open_path(const std::string& host_path, Access access, Disposition disposition) {
  struct stat status;
  FileError error;
  const int fd = open_descriptor(host_path.c_str(), access, disposition, status, error);
  if (fd < 0) return OpenResult{nullptr, error};
  return OpenResult{make_host_file(fd, status), FileError{}};
}

}  // namespace

std::optional<std::string> HostFileSystem::drive_folder(char letter) const {
  if (std::optional<std::string> folder = named_drive_folder(letter)) return folder;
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

std::optional<FileIdentity> HostFileSystem::host_path_identity(const std::string& path) {
  return identity_at(path);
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

FolderListing HostFileSystem::list_host_folder(std::string_view path) {
  // The host would read a name with a NUL in it as the shorter name before
  // it: another folder.
  if (path.find('\0') != std::string_view::npos) {
    return FolderListing{{}, FileError::made_up(FileErrorKind::invalid_name)};
  }
  FolderListing listing;
  const bool listed = for_each_entry(std::string(path), [&listing](DIR* dir, const dirent& entry) {
    // The status of what the entry names, its link followed; taking it opens
    // nothing, so a FIFO cannot hold the listing up.
    struct stat status;
    EntryKind kind = EntryKind::unknown;
    if (::fstatat(::dirfd(dir), entry.d_name, &status, 0) == 0) {
      if (S_ISDIR(status.st_mode)) return;
      kind = S_ISREG(status.st_mode) ? EntryKind::disk_file : EntryKind::special_file;
    }
    listing.entries.push_back({entry.d_name, kind});
  });
  if (!listed) {
    // A folder that is missing is a missing path, whatever holds it.
    const int error = errno;
    // Whether the path is a folder that may not be read, or a path that
    // cannot be reached: only its own status tells (taking it opens nothing).
    struct stat status;
    const bool is_folder =
        ::stat(std::string(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    return FolderListing{{},
                         error == ENOENT ? FileError{FileErrorKind::path_not_found, ENOENT}
                                         : FileError::from_errno(error),
                         is_folder};
  }
  listing.is_folder = true;
  return listing;
}

}  // namespace platform
