#include "platform/file_error.h"

#include "platform/host_error_text.h"

namespace platform {
namespace {

// The layer's own sentences, for errors that have no host errno.
const char* kind_text(FileErrorKind kind) {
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

std::string_view FileError::text(TextRoom& room) const {
  if (own_text) return *own_text;
  if (host_errno == 0) return kind_text(kind);
  return host_error_text(host_errno, room);
}

std::string FileError::text() const {
  TextRoom room;
  return std::string(text(room));
}

FileError FileError::case_variants(std::span<const std::string> names) {
  std::string text =
      "Several files or folders differ from the name only in case, and none matches it exactly:";
  const char* separator = " ";
  for (const std::string& name : names) {
    text += separator;
    text += name;
    separator = ", ";
  }
  return FileError{FileErrorKind::sharing_violation, 0,
                   std::make_shared<const std::string>(std::move(text))};
}

}  // namespace platform
