// Stack walking from a processor exception's context on Windows: the
// handler of the exception walks the faulting thread's frames from the
// context the system gives it. Windows side only.
#pragma once

#include "platform/traceback.h"

namespace platform {

// Captures the frames from the context (a CONTEXT) outward, as
// capture_stack_unguarded does from a start address. No heap.
void capture_stack_from_context(const void* context, std::size_t limit, CapturedStack& stack);

// Loads the symbols of the program's image for later look-ups: before a
// fault, since loading them takes memory from the heap.
void prepare_symbol_lookup();

}  // namespace platform
