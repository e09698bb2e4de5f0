// The traceback of a diagnostic: the walk from the point of failure outward
// to the dialog thread's entry routine, looked up and turned into text.
#pragma once

#include <cstdint>

#include "platform/fault_signals.h"
#include "textio/traceback_text.h"

namespace textio {

// Where a traceback begins.
struct TracebackOrigin {
  // A failure: the return address into the routine that raised it.
  std::uintptr_t raised_at = 0;
  // A processor exception: its record, with the frames captured from the
  // faulting instruction outward; null for a failure.
  const platform::Fault* fault = nullptr;
};

// Adds the traceback (at most 20 rows, in the form the environment asks
// for) to the diagnostic's text. No memory from the heap.
void add_traceback_from(TextBuffer& out, const TracebackOrigin& origin);

}  // namespace textio
