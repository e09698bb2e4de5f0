#include <windows.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/host_error_text.h"
#include "platform/wide_text_win.h"

namespace platform {

std::string_view host_error_text(int code, FileError::TextRoom& room) {
  wchar_t wide[256];
  DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(code), 0, wide, sizeof wide / sizeof wide[0], nullptr);
  // The system ends its texts with a line end, which a diagnostic's line
  // must not carry.
  while (length > 0 &&
         (wide[length - 1] == L'\r' || wide[length - 1] == L'\n' || wide[length - 1] == L' ')) {
    --length;
  }
  if (length > 0) {
    const std::size_t size =
        narrow_cp932(std::wstring_view(wide, length), room.bytes, sizeof room.bytes);
    if (size > 0) return {room.bytes, size};
  }
  constexpr std::string_view unknown = "Unknown error ";
  std::memcpy(room.bytes, unknown.data(), unknown.size());
  char* const end = room.bytes + sizeof room.bytes;
  const std::to_chars_result number = std::to_chars(room.bytes + unknown.size(), end, code);
  return {room.bytes, static_cast<std::size_t>(number.ptr - room.bytes)};
}

// The C runtime's errno values, for the parts of the layer that meet them
// (the fake file system of the tests); MinGW has no EDQUOT.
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
      kind = FileErrorKind::disk_full;
      break;
    default:
      break;
  }
  return FileError{kind, error_number};
}

}  // namespace platform
