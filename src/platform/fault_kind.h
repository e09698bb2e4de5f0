// The kinds of processor exception a run's diagnostic tells apart. A header
// of its own, so that the Windows table of exception codes
// (processor_exception_win.h) names them below the handlers that use it.
#pragma once

namespace platform {

enum class FaultKind {
  access_violation,        // SIGSEGV: an address the process may not touch
  stack_overflow,          // SIGSEGV at the end of the watched thread's stack
  integer_divide_by_zero,  // SIGFPE from an integer division
  floating_point,          // any other SIGFPE
  illegal_instruction,     // SIGILL, a trap instruction among them
  bus_error,               // SIGBUS: memory that exists in name only
};

}  // namespace platform
