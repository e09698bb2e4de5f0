/*
 * Turns a Windows system error code into the file layer's error, a kind plus the raw code.
 * last_windows_error reads GetLastError, so it has to be called before any other system call can
 * replace that value.
 */
#include "platform/windows_error_win.h"

#include <windows.h>

namespace platform {

FileError windows_error(unsigned long code) {
  FileErrorKind kind = FileErrorKind::other;
  // Several codes share a kind: a bad network path and an invalid directory name both count as a
  // path not found. ERROR_SUCCESS gives none, and any code not listed gives other.
  switch (code) {
    case ERROR_SUCCESS:
      kind = FileErrorKind::none;
      break;
    case ERROR_FILE_NOT_FOUND:
      kind = FileErrorKind::file_not_found;
      break;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY:
      kind = FileErrorKind::path_not_found;
      break;
    case ERROR_TOO_MANY_OPEN_FILES:
      kind = FileErrorKind::too_many_open_files;
      break;
    case ERROR_ACCESS_DENIED:
      kind = FileErrorKind::access_denied;
      break;
    case ERROR_WRITE_PROTECT:
      kind = FileErrorKind::write_protected;
      break;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
      kind = FileErrorKind::invalid_drive;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      kind = FileErrorKind::file_exists;
      break;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      kind = FileErrorKind::invalid_name;
      break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      kind = FileErrorKind::sharing_violation;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      kind = FileErrorKind::disk_full;
      break;
    default:
      break;
  }
  return FileError{kind, static_cast<int>(code)};
}

FileError last_windows_error() {
  return windows_error(::GetLastError());
}

}  // namespace platform
