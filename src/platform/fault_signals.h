// Processor exceptions: SIGSEGV, SIGBUS, SIGFPE and SIGILL raised by the
// program's own code, and a stack overflow. On the watched thread (the
// dialog thread) each is recorded and handed to a sink outside signal
// context. A fault on any other thread, or one after the run has begun to
// end through a diagnostic, ends the process with a short line on standard
// error and status 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/fault_kind.h"
#include "platform/traceback.h"

namespace platform {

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
  // The frames from the faulting instruction outward.
  CapturedStack stack;
};

// Takes a fault on the watched thread, outside signal context, and never
// returns.
using FaultSink = void (*)(const Fault& fault);

// Makes the calling thread the watched one and runs `routine` on it as its
// outermost routine (run_as_outermost_routine). The handler of a processor
// exception on this thread only records it: its kind, the registers and the
// frames from the faulting instruction outward, in storage reserved
// beforehand. It then leaves signal context by resuming this thread here,
// below the routine's frames, and `sink` is called with the record: the
// diagnostic is made like that of any other failure, even when the fault
// came while a lock was held that the handler could not have waited for
// (the allocator's, for one). The thread gets an alternate signal stack, so
// that a stack overflow can still be handled.
void run_watched(void (*routine)(), FaultSink sink);

// From now on a processor exception on the watched thread ends the process
// with the short line: the run is already on its way out through a
// diagnostic and cannot begin another.
void end_process_on_fault();

// Whether a fault is being handled, or faults end the process.
bool fault_being_handled();

// Whether a processor exception has been recorded on the watched thread:
// from then on the heap may be unusable, its lock held for good by the code
// the fault broke off.
bool fault_recorded();

// The code and stack segment selectors and the address width of this
// process, for the long form of a traceback.
struct Segments {
  std::uint16_t code = 0;
  std::uint16_t stack = 0;
  int address_bits = 0;
};
Segments segments();

}  // namespace platform
