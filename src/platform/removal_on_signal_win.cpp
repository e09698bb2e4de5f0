// Removing a temporary file when Ctrl-C, Ctrl-Break or the closing of the
// console ends the process while the file is being written. The system runs
// a console control handler on a thread of its own: it waits for the
// interruptions to be let through (a critical section stands for the
// blocked signals of Linux), removes the file, writes the note, and ends
// the process as Ctrl-C would have (STATUS_CONTROL_C_EXIT).
#include <windows.h>

#include <cstring>

#include "platform/removal_on_signal.h"

namespace platform {
namespace {

CRITICAL_SECTION held_section;
wchar_t armed_path[4096];
char armed_note[512];
DWORD armed_note_size = 0;
bool armed = false;

BOOL WINAPI on_interruption(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  ::EnterCriticalSection(&held_section);
  if (!armed) {
    ::LeaveCriticalSection(&held_section);
    return FALSE;  // the next handler, or the system's: the process ends
  }
  ::DeleteFileW(armed_path);
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), armed_note, armed_note_size, &written, nullptr);
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

void set_up_once() {
  static const bool set_up = [] {
    ::InitializeCriticalSection(&held_section);
    ::SetConsoleCtrlHandler(on_interruption, TRUE);
    return true;
  }();
  (void)set_up;
}

}  // namespace

InterruptionsHeld::InterruptionsHeld() {
  set_up_once();
  ::EnterCriticalSection(&held_section);
}

InterruptionsHeld::~InterruptionsHeld() {
  ::LeaveCriticalSection(&held_section);
}

bool arm_removal_on_interruption(std::string_view path, std::string_view note) {
  if (note.size() > sizeof armed_note || path.find('\0') != std::string_view::npos) return false;
  const int length = path.empty()
                         ? 0
                         : ::MultiByteToWideChar(CP_UTF8, 0, path.data(),
                                                 static_cast<int>(path.size()), armed_path, 4095);
  if (length == 0) return false;
  armed_path[length] = L'\0';
  std::memcpy(armed_note, note.data(), note.size());
  armed_note_size = static_cast<DWORD>(note.size());
  armed = true;
  return true;
}

void disarm_removal_on_interruption() {
  armed = false;
}

}  // namespace platform
