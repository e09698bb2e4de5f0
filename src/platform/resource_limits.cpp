#include "platform/resource_limits.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <new>
#include <string_view>

#include "platform/host_open.h"

namespace platform {
namespace {

thread_local MemoryShortageRoutine shortage_routine = nullptr;
// Set while the thread's routine runs: a shortage inside it cannot be
// reported that way again.
thread_local bool reporting_shortage = false;

// Ends the process with its one line; write(2) and _exit alone, since the
// heap has nothing left and another thread may be blocked anywhere.
[[noreturn]] void end_for_lack_of_memory() {
  const std::string_view line[] = {program_invocation_short_name,
                                   ": insufficient virtual memory\n"};
  (void)write_pieces(STDERR_FILENO, line);
  ::_exit(1);
}

// The new handler: operator new calls it when the heap gives nothing, and
// retries only when it returns, which it never does.
void on_memory_shortage() {
  if (shortage_routine != nullptr && !reporting_shortage) {
    reporting_shortage = true;
    // A routine that throws leaves through here: the next shortage of the
    // thread is reported by it again.
    struct Reported {
      ~Reported() { reporting_shortage = false; }
    } reported;
    shortage_routine();
  }
  end_for_lack_of_memory();
}

}  // namespace

void meet_resource_limits_with_errors() {
  ignore_file_size_signal();
  std::set_new_handler(on_memory_shortage);
}

void ignore_file_size_signal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

MemoryShortageScope::MemoryShortageScope(MemoryShortageRoutine routine)
    : before_(shortage_routine) {
  shortage_routine = routine;
}

MemoryShortageScope::~MemoryShortageScope() {
  shortage_routine = before_;
}

}  // namespace platform
