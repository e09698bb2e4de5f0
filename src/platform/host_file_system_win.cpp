// The file system of the host on Windows. Drive X is the folder that
// MAPMERGE_DRIVE_X names (a Windows path), else the PC's own drive X:.
// Names are opened through the wide API with the system's own rules (case,
// the drive's root); sharing is the system's share modes, matching the
// Linux locks: a read-write open shares reading only, a read-only open
// shares reading only, an open without a lock shares everything.
#include <windows.h>

#include <cstring>

#include "platform/ascii.h"
#include "platform/file_names.h"
#include "platform/host_file_system.h"
#include "platform/host_file_win.h"
#include "platform/wide_text_win.h"
#include "platform/windows_error_win.h"

namespace platform {
namespace {

// The working folder in UTF-8 with "/" separators, as resolve_name takes a
// host folder: "C:/work/data".
std::string working_folder() {
  wchar_t buffer[32768];
  const DWORD length = ::GetCurrentDirectoryW(32768, buffer);
  std::string folder = narrow_utf8(std::wstring_view(buffer, length < 32768 ? length : 0));
  for (char& ch : folder) {
    if (ch == '\\') ch = '/';
  }
  return folder;
}

std::string join(std::string folder, std::string_view step) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  folder += step;
  return folder;
}

// A host path with a wide copy on the stack, for what must not take memory
// from the heap; false when it does not fit or holds a NUL.
bool widen_into(std::string_view utf8, wchar_t* out, int room) {
  if (utf8.find('\0') != std::string_view::npos) return false;
  const int length = utf8.empty()
                         ? 0
                         : ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                                 static_cast<int>(utf8.size()), out, room - 1);
  if (length == 0 && !utf8.empty()) return false;
  out[length] = L'\0';
  return true;
}

// The identity of the file at a path, without opening it for reading or
// writing (an open for its attributes alone meets no share mode).
std::optional<FileIdentity> identity_at(const std::wstring& path) {
  const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const FileIdentity identity = identity_of_handle(handle);
  ::CloseHandle(handle);
  return identity;
}

bool has_read_only_attribute(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_standard_input(std::string_view path) {
  return path == standard_input_path;
}

}  // namespace

std::string drive_variable(char letter) {
  return std::string("MAPMERGE_DRIVE_") + to_ascii_upper(letter);
}

std::optional<std::string> HostFileSystem::drive_folder(char letter) const {
  if (auto folder = environment_.get(drive_variable(letter)); folder && !folder->empty()) {
    return *folder;
  }
  return std::string(1, to_ascii_upper(letter)) + ":\\";
}

Location HostFileSystem::locate(std::string_view name) {
  Location location;
  const bool relative = is_relative_name(name);
  const std::optional<ResolvedName> resolved =
      resolve_name(name, relative ? working_folder() : std::string());
  if (!resolved) {
    location.error = FileError::made_up(FileErrorKind::invalid_name);
    return location;
  }
  std::string path;
  if (resolved->drive != 0) {
    location.shown_name = full_name_of(*resolved);
    path = *drive_folder(resolved->drive);
    for (const std::string& step : resolved->steps) path = join(std::move(path), step);
  } else {
    // A host name: the working folder's steps begin with its drive ("C:");
    // a name from the root lies on the working folder's drive.
    if (!relative) path = working_folder().substr(0, 2);
    for (const std::string& step : resolved->steps) {
      path = path.empty() ? step : join(std::move(path), step);
    }
    location.shown_name = shown_host_path(path);
  }
  if (resolved->forbidden) {
    location.error = FileError::made_up(FileErrorKind::invalid_name);
    return location;
  }
  if (resolved->trailing_separator) path += '\\';
  location.path = std::move(path);
  location.identity = identity_at(widen_utf8(location.path));
  return location;
}

Location HostFileSystem::locate_host_path(std::string_view path) {
  Location location;
  location.shown_name = shown_host_path(path);
  if (path.find('\0') != std::string_view::npos) {
    location.error = FileError::made_up(FileErrorKind::invalid_name);
    return location;
  }
  location.path = std::string(path);
  if (!is_standard_input(path)) location.identity = identity_at(widen_utf8(location.path));
  return location;
}

OpenResult HostFileSystem::open(const Location& location, Access access, Disposition disposition) {
  if (location.error) return OpenResult{nullptr, location.error};
  if (is_standard_input(location.path)) {
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (!::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_INPUT_HANDLE),
                           ::GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
      return OpenResult{nullptr, last_windows_error()};
    }
    return OpenResult{make_windows_file(copy), FileError{}};
  }
  DWORD desired = GENERIC_READ;
  DWORD share = FILE_SHARE_READ;
  switch (access) {
    case Access::read_write:
    case Access::read_write_if_disk_file:
      desired = GENERIC_READ | GENERIC_WRITE;
      break;
    case Access::read_only:
      break;
    case Access::read_only_no_lock:
      share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
      break;
    case Access::append_only:
      desired = FILE_APPEND_DATA;
      share = FILE_SHARE_READ | FILE_SHARE_WRITE;
      break;
  }
  const DWORD creation = disposition == Disposition::open_or_create ? OPEN_ALWAYS : OPEN_EXISTING;
  const std::wstring path = widen_utf8(location.path);
  // The read-only attribute refuses writing to everyone, administrators
  // too. Asked for here as well, since Wine run by root lets root write.
  if ((desired & GENERIC_WRITE) != 0 && has_read_only_attribute(path)) {
    return OpenResult{nullptr, windows_error(ERROR_ACCESS_DENIED)};
  }
  HANDLE handle = ::CreateFileW(path.c_str(), desired, share, nullptr, creation,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE && access == Access::read_write_if_disk_file &&
      ::GetLastError() == ERROR_ACCESS_DENIED) {
    // A device or a pipe that only reads: read it.
    handle = ::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK) {
      ::CloseHandle(handle);
      return OpenResult{nullptr, windows_error(ERROR_ACCESS_DENIED)};
    }
  }
  if (handle == INVALID_HANDLE_VALUE) return OpenResult{nullptr, last_windows_error()};
  return OpenResult{make_windows_file(handle), FileError{}};
}

FileError HostFileSystem::append_to_host_path(std::string_view path,
                                              std::span<const std::string_view> pieces) {
  wchar_t wide[4096];
  if (!widen_into(path, wide, 4096)) return FileError::made_up(FileErrorKind::invalid_name);
  const HANDLE handle = ::CreateFileW(wide, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_windows_error();
  FileError error;
  for (std::string_view piece : pieces) {
    while (!piece.empty() && !error) {
      DWORD written = 0;
      if (!::WriteFile(handle, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr)) {
        error = last_windows_error();
      }
      piece.remove_prefix(written);
    }
  }
  if (!::CloseHandle(handle) && !error) error = last_windows_error();
  return error;
}

FolderListing HostFileSystem::list_host_folder(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) {
    return FolderListing{{}, FileError::made_up(FileErrorKind::invalid_name)};
  }
  FolderListing listing;
  WIN32_FIND_DATAW found;
  const HANDLE search =
      ::FindFirstFileExW(widen_utf8(join(std::string(path), "*")).c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // Whether the path is a folder that may not be read, or a path that
    // cannot be reached: its attributes tell.
    const DWORD attributes = ::GetFileAttributesW(widen_utf8(path).c_str());
    const bool is_folder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    // A folder that is missing is a missing path, whatever holds it.
    return FolderListing{
        {}, windows_error(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error), is_folder};
  }
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const EntryKind kind = found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE ? EntryKind::special_file
                                                                          : EntryKind::disk_file;
    listing.entries.push_back({narrow_utf8(found.cFileName), kind});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  listing.is_folder = true;
  return listing;
}

}  // namespace platform
