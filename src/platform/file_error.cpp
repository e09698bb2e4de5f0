#include "platform/file_error.h"

#include <locale.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// The C locale, so that the host's texts are the plain English ones whatever
// locale the program runs in. Null if it cannot be made.
locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

// strerror_r comes in two forms; take the text from whichever the C library
// declares.
[[maybe_unused]] std::string strerror_r_text(int result, const char* buffer) {
  return result == 0 ? std::string(buffer) : std::string();
}
[[maybe_unused]] std::string strerror_r_text(const char* result, const char*) {
  return std::string(result);
}

std::string host_text(int error_number) {
  if (locale_t locale = c_locale(); locale != static_cast<locale_t>(0)) {
    return strerror_l(error_number, locale);
  }
  char buffer[256] = {};
  std::string text = strerror_r_text(strerror_r(error_number, buffer, sizeof buffer), buffer);
  if (text.empty()) text = "Unknown error " + std::to_string(error_number);
  return text;
}

// The layer's own sentences, for errors that have no host errno.
const char* own_text(FileErrorKind kind) {
  switch (kind) {
    case FileErrorKind::none:
      return "No error.";
    case FileErrorKind::file_not_found:
      return "The file does not exist.";
    case FileErrorKind::path_not_found:
      return "A folder on the way to the file does not exist.";
    case FileErrorKind::too_many_open_files:
      return "Too many files are open.";
    case FileErrorKind::access_denied:
      return "Access to the file is denied.";
    case FileErrorKind::write_protected:
      return "The medium is write-protected.";
    case FileErrorKind::invalid_drive:
      return "No folder is set for this drive.";
    case FileErrorKind::file_exists:
      return "The file already exists.";
    case FileErrorKind::invalid_name:
      return "The file name is not valid.";
    case FileErrorKind::sharing_violation:
      return "The file is open elsewhere and may not be shared that way.";
    case FileErrorKind::disk_full:
      return "There is not enough space on the disk.";
    case FileErrorKind::other:
      break;
  }
  return "The file operation failed.";
}

}  // namespace

std::string FileError::text() const {
  if (host_errno != 0) return host_text(host_errno);
  return own_text(kind);
}

FileError FileError::from_errno(int error_number) {
  FileErrorKind kind = FileErrorKind::other;
  switch (error_number) {
    case 0:
      kind = FileErrorKind::none;
      break;
    case ENOENT:
      kind = FileErrorKind::file_not_found;
      break;
    case ENOTDIR:
      kind = FileErrorKind::path_not_found;
      break;
    case EMFILE:
    case ENFILE:
      kind = FileErrorKind::too_many_open_files;
      break;
    case EACCES:
    case EPERM:
    case EISDIR:
      kind = FileErrorKind::access_denied;
      break;
    case EROFS:
      kind = FileErrorKind::write_protected;
      break;
    case EEXIST:
      kind = FileErrorKind::file_exists;
      break;
    case ENAMETOOLONG:
      kind = FileErrorKind::invalid_name;
      break;
    case ENOSPC:
    case EDQUOT:
      kind = FileErrorKind::disk_full;
      break;
    default:
      break;
  }
  return FileError{kind, error_number};
}

}  // namespace platform
