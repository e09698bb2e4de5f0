// The standard handles on Windows: a program started without one (a GUI
// parent, a service) gets the NUL device in its place, so that the C
// runtime's descriptors 0, 1 and 2 and the window's handles always exist.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/standard_descriptors.h"

namespace platform {
namespace {

bool handle_missing(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

}  // namespace

bool ensure_standard_descriptors(ClosedOutput closed_output) {
  const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int index = 0; index < 3; ++index) {
    if (!handle_missing(which[index])) continue;
    const DWORD access =
        index == 0 || closed_output == ClosedOutput::refused ? GENERIC_READ : GENERIC_WRITE;
    const HANDLE nul = ::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    if (nul == INVALID_HANDLE_VALUE) return false;
    ::SetStdHandle(which[index], nul);
  }
  // Bytes as they are: no CR inserted before LF by the C runtime, whose
  // streams the commands print through.
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  return true;
}

}  // namespace platform
