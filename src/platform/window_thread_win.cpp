// The two threads on Windows. The console's control events (Ctrl-C,
// Ctrl-Break, the console window closed) come to a handler on a thread the
// system makes; it hands the event to the window thread and waits there
// until the window thread has ended the process (a handler that returned
// from CTRL_CLOSE_EVENT would have the system end it first).
#include <windows.h>

#include <cstdlib>

#include "platform/window_thread.h"

namespace platform {
namespace {

HANDLE closing_event = nullptr;
volatile LONG closing_by = -1;
HANDLE dialog_thread = nullptr;

BOOL WINAPI on_console_event(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  ::InterlockedCompareExchange(&closing_by, static_cast<LONG>(event), -1);
  ::SetEvent(closing_event);
  ::Sleep(INFINITE);
  return TRUE;
}

struct DialogEntry {
  void (*entry)();
  FaultSink on_fault;
} dialog_entry;

DWORD WINAPI run_dialog(void*) {
  run_watched(dialog_entry.entry, dialog_entry.on_fault);
  return 0;
}

struct Routine {
  void (*routine)(void*);
  void* data;
};

DWORD WINAPI run_routine(void* routine) {
  const Routine& r = *static_cast<const Routine*>(routine);
  r.routine(r.data);
  return 0;
}

// The dialog thread's stack: the size Linux gives by default (8 MiB), so
// that the same inputs need the same room.
constexpr SIZE_T dialog_stack_size = SIZE_T{8} << 20;

// The system's text for why a thread could not be made, in static storage.
const char* failure_text(DWORD code) {
  static char text[256];
  if (::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, sizeof text, nullptr) == 0) {
    lstrcpynA(text, "the thread cannot be made", sizeof text);
  }
  return text;
}

HANDLE start_thread(LPTHREAD_START_ROUTINE body, void* data, ThreadStart& started) {
  const HANDLE thread = ::CreateThread(nullptr, dialog_stack_size, body, data,
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) started = ThreadStart{failure_text(::GetLastError())};
  return thread;
}

}  // namespace

void block_window_signals() {
  closing_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

ThreadStart start_dialog_thread(void (*entry)(), FaultSink on_fault) {
  dialog_entry = {entry, on_fault};
  ThreadStart started;
  dialog_thread = start_thread(run_dialog, nullptr, started);
  return started;
}

ThreadStart run_on_thread_like_dialogs(void (*routine)(void* data), void* data) {
  Routine r{routine, data};
  ThreadStart started;
  const HANDLE thread = start_thread(run_routine, &r, started);
  if (thread != nullptr) {
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
  }
  return started;
}

void run_window_thread(TextWindow& window) {
  // The dialog thread ends the run by ending the process. One that has ended
  // by itself was ended from outside (Wine ends a thread whose processor
  // exception it cannot deliver, a stack overflowed to its very end): the
  // run ends with a line rather than waiting for ever.
  const HANDLE waited[] = {closing_event, dialog_thread};
  const DWORD count = dialog_thread != nullptr ? 2 : 1;
  if (::WaitForMultipleObjects(count, waited, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    constexpr char line[] = "mapmerge: the dialog thread ended before the run did\r\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), line, sizeof line - 1, &written, nullptr);
    ::ExitProcess(1);
  }
  window.end_interrupted_line(closing_by == CTRL_C_EVENT);
  window.notify_closed();
  std::abort();
}

}  // namespace platform
