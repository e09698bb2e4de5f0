// Processor exceptions on Windows. The vectored exception handler
// (guarded_run_win.cpp) hands them here: on the watched thread this only
// records the exception (its code,
// address, registers and the frames from the faulting instruction outward,
// into storage reserved beforehand) and then resumes the thread at a small
// landing routine on a stack of its own, which jumps back into run_watched
// below the routine's frames; the sink composes the diagnostic there, as on
// Linux. A stack overflow is handled in the room the thread's stack
// guarantee keeps for it (guard_stack_end below).
#include <windows.h>

#include "platform/fault_signals.h"
#include "platform/guarded_run.h"
#include "platform/processor_exception_win.h"
#include "platform/traceback_win.h"

namespace platform {
namespace {

DWORD watched_thread = 0;
FaultSink fault_sink = nullptr;
void* landing[5];  // __builtin_setjmp's buffer
Fault recorded;
volatile LONG handling = 0;
bool faults_end_process = false;
bool fault_was_recorded = false;

// The landing routines run on this stack, the faulting one being used up or
// overflowed.
alignas(16) char landing_stack[64 * 1024];

void say(const char* text) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(lstrlenA(text)), &written,
              nullptr);
}

[[noreturn]] void give_up(const char* name, const char* where) {
  say("mapmerge: processor exception (");
  say(name);
  say(") ");
  say(where);
  say("; the run ends without a diagnostic\r\n");
  ::ExitProcess(1);
}

[[noreturn, gnu::noinline]] void land_watched() {
  __builtin_longjmp(landing, 1);
}

void record(const EXCEPTION_RECORD& exception, const CONTEXT& context,
            const ProcessorException& kind) {
  recorded = Fault{};
  recorded.kind = kind.kind;
  recorded.signal_name = kind.name;
  recorded.pc = context.Rip;
  recorded.address = reinterpret_cast<std::uintptr_t>(exception.ExceptionAddress);
  if ((exception.ExceptionCode == EXCEPTION_ACCESS_VIOLATION ||
       exception.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
      exception.NumberParameters >= 2) {
    recorded.address = exception.ExceptionInformation[1];
  }
  recorded.stack_pointer = context.Rsp;
  const Register registers[] = {
      {"RAX", context.Rax}, {"RBX", context.Rbx},   {"RCX", context.Rcx}, {"RDX", context.Rdx},
      {"RSI", context.Rsi}, {"RDI", context.Rdi},   {"RBP", context.Rbp}, {"RSP", context.Rsp},
      {"R8", context.R8},   {"R9", context.R9},     {"R10", context.R10}, {"R11", context.R11},
      {"R12", context.R12}, {"R13", context.R13},   {"R14", context.R14}, {"R15", context.R15},
      {"RIP", context.Rip}, {"EFL", context.EFlags}};
  for (const Register& value : registers) recorded.registers[recorded.register_count++] = value;
  capture_stack_from_context(&context, 20, recorded.stack);
}

// Resumes the thread at `routine`, on the landing stack.
void resume_at(CONTEXT& context, void (*routine)()) {
  context.Rsp = reinterpret_cast<DWORD64>(landing_stack + sizeof landing_stack) - 64 - 8;
  context.Rip = reinterpret_cast<DWORD64>(routine);
}

// The recorder of processor exceptions (guarded_run.h): `info` is the
// EXCEPTION_RECORD, `context` the CONTEXT, where the thread resumes.
void on_exception(int code, void* info, void* context_data) {
  const auto& exception = *static_cast<const EXCEPTION_RECORD*>(info);
  CONTEXT& context = *static_cast<CONTEXT*>(context_data);
  // The guard hands on processor exceptions only; any other code is named
  // as the one it is closest to.
  static constexpr ProcessorException other{0, FaultKind::access_violation, "EXCEPTION"};
  const ProcessorException* found = processor_exception(static_cast<DWORD>(code));
  const ProcessorException& kind = found != nullptr ? *found : other;
  if (::GetCurrentThreadId() != watched_thread) give_up(kind.name, "on another thread");
  if (faults_end_process || ::InterlockedExchange(&handling, 1) != 0) {
    give_up(kind.name, "while the run was ending");
  }
  record(exception, context, kind);
  fault_was_recorded = true;
  resume_at(context, land_watched);
}

// The room a stack overflow leaves for the exception's frame, the recorder
// and the walk of the faulting frames.
constexpr ULONG stack_guarantee = 64 * 1024;

// Windows commits a thread's stack as it grows, a guard page moving down in
// front of it, and raises the stack overflow when that page comes within
// the thread's stack guarantee of the end: the guarantee is the room left.
// Wine commits the whole stack at once with its guard page at the very end,
// so that an overflow is found with less than two pages left: too few for
// the exception's frame and the handler, and Wine then ends the thread
// without a word (the run would hang). A guard page of the thread's own at
// the guarantee's distance from the end is found in time, as Windows finds
// its own. Where that page is not committed yet (on Windows itself, at the
// start of the thread), nothing is changed.
void guard_stack_end() {
  ULONG guarantee = stack_guarantee;
  ::SetThreadStackGuarantee(&guarantee);
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  ::GetCurrentThreadStackLimits(&low, &high);
  SYSTEM_INFO system;
  ::GetSystemInfo(&system);
  void* const page = reinterpret_cast<char*>(low) + stack_guarantee;
  MEMORY_BASIC_INFORMATION region;
  if (::VirtualQuery(page, &region, sizeof region) == 0 || region.State != MEM_COMMIT ||
      (region.Protect & PAGE_GUARD) != 0) {
    return;
  }
  DWORD old_protection = 0;
  ::VirtualProtect(page, system.dwPageSize, PAGE_READWRITE | PAGE_GUARD, &old_protection);
}

}  // namespace

void run_watched(void (*routine)(), FaultSink sink) {
  watched_thread = ::GetCurrentThreadId();
  fault_sink = sink;
  guard_stack_end();
  prepare_symbol_lookup();
  record_faults_with(on_exception);
  install_fault_handler();
  if (__builtin_setjmp(landing) != 0) {
    // Landed after a processor exception: the routine's frames are gone.
    end_walks_at_frame(__builtin_frame_address(0));
    fault_sink(recorded);
  }
  run_as_outermost_routine(routine);
}

void end_process_on_fault() {
  faults_end_process = true;
}

bool fault_being_handled() {
  return handling != 0 || faults_end_process;
}

bool fault_recorded() {
  return fault_was_recorded;
}

Segments segments() {
  Segments s;
  s.address_bits = static_cast<int>(sizeof(void*) * 8);
  asm("mov %%cs, %0" : "=r"(s.code));
  asm("mov %%ss, %0" : "=r"(s.stack));
  return s;
}

}  // namespace platform
