// Processor exceptions: SIGSEGV, SIGBUS, SIGFPE and SIGILL raised by the
// program's own code, and a stack overflow. On the watched thread (the
// dialog thread) each becomes a call of the fault handler, which runs on an
// alternate signal stack. A fault on any other thread, a second fault while
// the first is being handled, or one the handler declines, ends the process
// with a short line on standard error and status 1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

enum class FaultKind {
  access_violation,        // SIGSEGV: an address the process may not touch
  stack_overflow,          // SIGSEGV at the end of the watched thread's stack
  integer_divide_by_zero,  // SIGFPE from an integer division
  floating_point,          // any other SIGFPE
  illegal_instruction,     // SIGILL, a trap instruction among them
  bus_error,               // SIGBUS: memory that exists in name only
};

// One processor register at the exception, by its usual name.
struct Register {
  const char* name = "";
  std::uint64_t value = 0;
};

struct Fault {
  FaultKind kind = FaultKind::access_violation;
  const char* signal_name = "";      // "SIGSEGV", ...
  std::uintptr_t pc = 0;             // address of the instruction that raised it
  std::uintptr_t address = 0;        // the address the kernel reports (si_addr)
  std::uintptr_t stack_pointer = 0;  // at the faulting instruction
  static constexpr std::size_t max_registers = 32;
  Register registers[max_registers];  // from the signal's machine context
  std::size_t register_count = 0;
};

// Called on the watched thread, on the alternate stack, with the fault. It
// does not return, unless the fault cannot be shown (a diagnostic is already
// under way): then the process ends with the short line.
using FaultHandler = void (*)(const Fault& fault);

// Installs the handler for the four signals (process-wide) and makes the
// calling thread the watched one: it gets an alternate signal stack, so that
// a stack overflow can still be handled. Call it on that thread first thing.
void watch_faults_on_this_thread(FaultHandler handler);

// Whether a fault handler is running now: a fault during it is not handled.
bool fault_being_handled();

// Runs `body` so that a processor exception inside it, on this thread,
// returns false here instead of being handled (the stack walk uses it).
// Returns true when the body ran to its end. Needs the signals watched.
bool run_guarded(void (*body)(void* data), void* data);

// The code and stack segment selectors and the address width of this
// process, for the long form of a traceback.
struct Segments {
  std::uint16_t code = 0;
  std::uint16_t stack = 0;
  int address_bits = 0;
};
Segments segments();

}  // namespace platform
