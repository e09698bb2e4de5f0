// Memory the heap cannot give, the same on every system: the thread's
// shortage routine reports it, else the process ends for lack of memory.
#include "platform/memory_shortage.h"

#include <new>

#include "platform/resource_limits.h"

namespace platform {
namespace {

thread_local MemoryShortageRoutine shortage_routine = nullptr;
// Set while the thread's routine runs: a shortage inside it cannot be
// reported that way again.
thread_local bool reporting_shortage = false;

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

MemoryShortageScope::MemoryShortageScope(MemoryShortageRoutine routine)
    : before_(shortage_routine) {
  shortage_routine = routine;
}

MemoryShortageScope::~MemoryShortageScope() {
  shortage_routine = before_;
}

}  // namespace platform
