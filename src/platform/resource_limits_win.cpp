// Resource limits on Windows: there is no file-size signal to ignore (a
// write the system refuses fails as a write), and memory the heap cannot
// give goes to the thread's shortage routine as on Linux.
#include <windows.h>

#include <new>

#include "platform/resource_limits.h"

namespace platform {
namespace {

thread_local MemoryShortageRoutine shortage_routine = nullptr;
thread_local bool reporting_shortage = false;

[[noreturn]] void end_for_lack_of_memory() {
  static const char line[] = "mapmerge: insufficient virtual memory\r\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), line, sizeof line - 1, &written, nullptr);
  ::ExitProcess(1);
}

void on_memory_shortage() {
  if (shortage_routine != nullptr && !reporting_shortage) {
    reporting_shortage = true;
    struct Reported {
      ~Reported() { reporting_shortage = false; }
    } reported;
    shortage_routine();
  }
  end_for_lack_of_memory();
}

}  // namespace

void meet_resource_limits_with_errors() {
  std::set_new_handler(on_memory_shortage);
}

void ignore_file_size_signal() {}

MemoryShortageScope::MemoryShortageScope(MemoryShortageRoutine routine)
    : before_(shortage_routine) {
  shortage_routine = routine;
}

MemoryShortageScope::~MemoryShortageScope() {
  shortage_routine = before_;
}

}  // namespace platform
