// Stack walking and symbol lookup for the traceback of a diagnostic.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct StackFrame {
  std::string image;        // file name of the executable or library, without folder
  std::uintptr_t pc = 0;    // code address, as an offset into its image
  std::string routine;      // demangled, without parameters and qualifiers; "" when unknown
  int line = 0;             // 0 when unknown
  std::string source_path;  // "" when unknown

  // The raw addresses of the frame, for the long form of the traceback. A
  // routine inlined into another shares its frame and these values.
  std::uintptr_t address = 0;         // the code address itself
  std::uintptr_t return_address = 0;  // where the routine returns to; 0 when unknown
  std::uintptr_t frame_address = 0;   // the frame's canonical frame address (the caller's
                                      // stack pointer before the call)
  std::uintptr_t stack_address = 0;   // the stack pointer within the frame
  // The four words at the frame address: the slots of the parameters that
  // do not fit in registers, or what the caller keeps there.
  std::array<std::uint64_t, 4> parameter_words{};
};

struct StackWalk {
  std::vector<StackFrame> frames;  // innermost first, outward
  bool faulted = false;            // a processor exception ended the walk part way
};

struct WalkOptions {
  // At most this many frames.
  int limit = 20;
  // When not 0, the walk starts at the frame of this code address (the
  // faulting instruction of a processor exception); otherwise at the caller
  // of walk_stack.
  std::uintptr_t start_address = 0;
  // The stack pointer at that instruction, when known.
  std::uintptr_t start_stack_pointer = 0;
};

// Walks the calling thread's stack outward. The walk ends at the entry
// routine (when one is set), at the outermost frame, or at the limit. A
// processor exception during the walk ends it (with the fault signals
// watched on this thread): the frames found so far are kept.
StackWalk walk_stack(const WalkOptions& options);

// The outermost routine of the watched thread: frames below it belong to
// the thread library and are left out of every walk.
void set_stack_entry_routine(void (*routine)());

// For tests: called for every frame the walk keeps, inside the walk, so
// that a test can make the walk fault. Null removes it.
void set_walk_hook(void (*hook)(std::size_t frame_index));

}  // namespace platform
