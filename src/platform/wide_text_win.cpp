/*
 * Converts between byte strings and UTF-16 with the Windows conversion calls, each first asked for
 * the length with no output buffer, then made to write into a string of that length. Widening code
 * page 932 is strict and gives nullopt on a bad sequence; narrowing it writes into the caller's
 * buffer with "?" for characters it lacks.
 */
#include "platform/wide_text_win.h"

#include <windows.h>

namespace platform {

std::wstring widen_utf8(std::string_view utf8) {
  // Empty input returns at once, as a zero size is an error to these calls.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string narrow_utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::optional<std::wstring> widen_cp932(std::string_view cp932) {
  if (cp932.empty()) return std::wstring();
  const int size = static_cast<int>(cp932.size());
  const int length =
      ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932.data(), size, nullptr, 0);
  // With MB_ERR_INVALID_CHARS the sizing call returns 0 for a sequence that is not code page 932.
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932.data(), size, wide.data(), length);
  return wide;
}

std::size_t narrow_cp932(std::wstring_view wide, char* out, std::size_t room) {
  if (wide.empty() || room == 0) return 0;
  const int length = ::WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), out,
                                           static_cast<int>(room), "?", nullptr);
  // 0 also when `room` is too small for the whole text.
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

}  // namespace platform
