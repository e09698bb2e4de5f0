// Reading a small file whole on Windows, with the share modes of --check
// (reading one never makes another program's open fail).
#include <windows.h>

#include <array>

#include "platform/whole_file.h"
#include "platform/wide_text_win.h"
#include "platform/windows_error_win.h"

namespace platform {
namespace {

WholeFile failed(FileError error) {
  WholeFile file;
  file.error = error;
  return file;
}

WholeFile read_all(HANDLE handle) {
  WholeFile file;
  std::array<char, 1 << 16> buffer{};
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return file;
      return failed(windows_error(error));
    }
    if (got == 0) return file;
    file.bytes.append(buffer.data(), got);
  }
}

}  // namespace

WholeFile read_whole_file(std::string_view path) {
  if (path == "-") return read_all(::GetStdHandle(STD_INPUT_HANDLE));
  // Without backup semantics a folder cannot be opened: access denied.
  const HANDLE handle = ::CreateFileW(widen_utf8(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failed(last_windows_error());
  WholeFile file = read_all(handle);
  ::CloseHandle(handle);
  return file;
}

}  // namespace platform
