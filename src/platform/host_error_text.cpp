#include "platform/host_error_text.h"

#include <string.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace platform {

std::string_view host_error_text(int code, FileError::TextRoom& room) {
  // The C library's own text, as strerror gives it in the C locale; it
  // needs no locale and no buffer.
  if (const char* text = strerrordesc_np(code)) return text;
  constexpr std::string_view unknown = "Unknown error ";
  std::memcpy(room.bytes, unknown.data(), unknown.size());
  char* const end = room.bytes + sizeof room.bytes;
  const std::to_chars_result number = std::to_chars(room.bytes + unknown.size(), end, code);
  return {room.bytes, static_cast<std::size_t>(number.ptr - room.bytes)};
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
