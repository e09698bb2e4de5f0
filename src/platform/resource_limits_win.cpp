// Resource limits on Windows: there is no file-size signal to ignore (a
// write the system refuses fails as a write), and memory the heap cannot
// give goes to the thread's shortage routine as on Linux
// (memory_shortage.cpp).
#include <windows.h>

#include "platform/memory_shortage.h"
#include "platform/resource_limits.h"

namespace platform {

void end_for_lack_of_memory() {
  static const char line[] = "mapmerge: insufficient virtual memory\r\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), line, sizeof line - 1, &written, nullptr);
  ::ExitProcess(1);
}

void ignore_file_size_signal() {}

}  // namespace platform
