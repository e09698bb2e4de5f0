#include "platform/file_error.h"

#include <cerrno>
#include <charconv>
#include <cstring>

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

// A code the system has no text for: "Unknown error 4321", in `room`.
std::string_view unknown_error_text(int code, FileError::TextRoom& room) {
  constexpr std::string_view unknown = "Unknown error ";
  std::memcpy(room.bytes, unknown.data(), unknown.size());
  char* const end = room.bytes + sizeof room.bytes;
  const std::to_chars_result number = std::to_chars(room.bytes + unknown.size(), end, code);
  return {room.bytes, static_cast<std::size_t>(number.ptr - room.bytes)};
}

}  // namespace

std::string_view FileError::text(TextRoom& room) const {
  if (own_text) return *own_text;
  if (host_errno == 0) return kind_text(kind);
  const std::string_view text = host_error_text(host_errno, room);
  return text.empty() ? unknown_error_text(host_errno, room) : text;
}

std::string FileError::text() const {
  TextRoom room;
  return std::string(text(room));
}

// The C library's errno values: the host's codes on Linux, and those the
// parts of the layer above the system meet on every host (the fake file
// system of the tests).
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
// A C library without disk quotas (MinGW's) has no errno for them.
#ifdef EDQUOT
    case EDQUOT:
#endif
      kind = FileErrorKind::disk_full;
      break;
    default:
      break;
  }
  return FileError{kind, error_number};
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
