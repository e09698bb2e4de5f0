// The Windows exception codes that are processor exceptions: the faults of
// the program's own code, which the guard (guarded_run_win.cpp) and the
// recorder (fault_signals_win.cpp) take. Any other code, a C++ throw or a
// debugger's message among them, passes on to whoever handles it.
#pragma once

#include <windows.h>

#include "platform/fault_kind.h"

namespace platform {

struct ProcessorException {
  DWORD code;
  FaultKind kind;
  const char* name;  // as the diagnostic names it: "EXCEPTION_ACCESS_VIOLATION", ...
};

// The processor exception with `code`, or nullptr when the code is not one.
const ProcessorException* processor_exception(DWORD code);

}  // namespace platform
