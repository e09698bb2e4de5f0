// Processor exceptions on Windows: one vectored exception handler, which the
// system calls first for every exception on every thread. A processor
// exception inside a guarded body goes back to its guard; any other goes to
// the recorder (fault_signals_win.cpp), which records it and says where the
// thread resumes. Other exceptions (a C++ throw among them) pass on.
#include <windows.h>

#include <atomic>

#include "platform/guarded_run.h"
#include "platform/processor_exception_win.h"

namespace platform {
namespace {

std::atomic<FaultRecorder> installed_recorder{nullptr};

// __builtin_setjmp's buffer of this thread's innermost guard, when one runs.
thread_local void** armed_guard = nullptr;

// The guard's landing routine runs on a stack of its own: the faulting one
// may be used up.
alignas(16) char guard_stack[64 * 1024];

[[noreturn, gnu::noinline]] void land_guarded() {
  void** const guard = armed_guard;
  armed_guard = nullptr;
  __builtin_longjmp(guard, 1);
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* pointers) {
  const DWORD code = pointers->ExceptionRecord->ExceptionCode;
  if (processor_exception(code) == nullptr) return EXCEPTION_CONTINUE_SEARCH;
  CONTEXT& context = *pointers->ContextRecord;
  if (armed_guard != nullptr) {
    context.Rsp = reinterpret_cast<DWORD64>(guard_stack + sizeof guard_stack) - 64 - 8;
    context.Rip = reinterpret_cast<DWORD64>(land_guarded);
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (const FaultRecorder record = installed_recorder.load()) {
    record(static_cast<int>(code), pointers->ExceptionRecord, &context);
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void record_faults_with(FaultRecorder recorder) {
  installed_recorder = recorder;
}

void install_fault_handler() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  ::AddVectoredExceptionHandler(1, on_exception);
}

// Windows blocks no exception on any thread.
void unblock_faults_on_this_thread() {}

bool run_guarded(void (*body)(void* data), void* data) {
  install_fault_handler();
  void* guard[5];
  void** const outer = armed_guard;
  if (__builtin_setjmp(guard) != 0) {
    armed_guard = outer;
    return false;
  }
  armed_guard = guard;
  body(data);
  armed_guard = outer;
  return true;
}

}  // namespace platform
