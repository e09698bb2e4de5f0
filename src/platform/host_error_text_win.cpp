#include <windows.h>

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
  return {};
}

}  // namespace platform
