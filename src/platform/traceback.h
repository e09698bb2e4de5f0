// Stack walking and symbol lookup for the traceback of a diagnostic, in two
// steps: capturing the raw frames, which a signal handler may do, and looking
// up their routines, lines and sources afterwards, outside it. Neither step
// takes memory from the heap: after a processor exception inside the
// allocator its lock may be held for good.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// The most frames a walk keeps.
inline constexpr std::size_t max_walk_frames = 24;

// One frame as the unwinder sees it.
struct RawFrame {
  std::uintptr_t ip = 0;         // where execution resumes in the frame
  std::uintptr_t lookup_pc = 0;  // the instruction itself (the call, for a caller)
  // The canonical frame address the unwinder gives the frame: that of the
  // frame it called, the stack pointer at the call.
  std::uintptr_t cfa = 0;
  std::uintptr_t sp = 0;  // the stack pointer within the frame
  // The four words at the frame address: the slots of the parameters that
  // do not fit in registers, or what the caller keeps there. Read when the
  // frame is captured: after a processor exception the stack below the
  // landing point is written over.
  std::array<std::uint64_t, 4> parameter_words{};
};

struct CapturedStack {
  // The kept frames, innermost first, and one beyond the last kept one when
  // the walk went on: its resume address is the last frame's return address.
  std::array<RawFrame, max_walk_frames + 1> frames;
  std::size_t kept = 0;
  bool beyond = false;
  bool faulted = false;  // a processor exception ended the capture part way
};

struct WalkOptions {
  // At most this many frames (and at most max_walk_frames).
  std::size_t limit = 20;
  // When not 0, the walk starts at the frame of this code address (the
  // faulting instruction of a processor exception, or the return address
  // into the routine that raised a failure); otherwise at the caller of
  // walk_stack or capture_stack.
  std::uintptr_t start_address = 0;
  // The stack pointer at that instruction, when known.
  std::uintptr_t start_stack_pointer = 0;
  // For tests: called for every frame the look-up keeps, inside the walk,
  // so that a test can make the walk fault.
  void (*frame_hook)(std::size_t frame_index) = nullptr;
};

// Captures the calling thread's stack outward from the start, up to the
// limit, the outermost routine (run_as_outermost_routine) or the end of the
// stack. Only the unwinder and system calls: safe in a handler of a
// processor exception on this thread. A processor exception during the
// capture (with the fault signals watched) ends it: the frames found so far
// are kept.
[[nodiscard]] CapturedStack capture_stack(const WalkOptions& options);

// The same from a start address, into `stack` as it goes, without a guard of
// its own: for the handler of a processor exception, which takes a fault
// during the capture itself (the frames found so far stay in `stack`). A
// guard would need a jump point set on the signal stack, which a
// sanitizer's bookkeeping of jump points does not expect.
void capture_stack_unguarded(const WalkOptions& options, CapturedStack& stack);

// A routine name, demangled and without its parameters and qualifiers.
class RoutineName {
 public:
  std::string_view view() const { return {bytes_.data(), size_}; }
  void assign(std::string_view name);
  // The name of a routine with this symbol: demangled (C++ names only: a C
  // name such as "main" stays as it is), its parameter list and qualifiers
  // cut, its last component kept: "ns::(anonymous namespace)::name(int)
  // const" gives "name". Null gives an empty name.
  void assign_symbol(const char* symbol);

 private:
  std::array<char, 256> bytes_{};
  std::size_t size_ = 0;
};

struct StackFrame {
  std::string_view image;        // file name of the executable or library, without folder
  std::uintptr_t pc = 0;         // code address, as an offset into its image
  RoutineName routine;           // empty when unknown
  int line = 0;                  // 0 when unknown
  std::string_view source_path;  // empty when unknown

  // The raw addresses of the frame, for the long form of the traceback. A
  // routine inlined into another shares its frame and these values.
  std::uintptr_t address = 0;         // the code address itself
  std::uintptr_t return_address = 0;  // where the routine returns to; 0 when unknown
  std::uintptr_t frame_address = 0;   // the frame's canonical frame address
  std::uintptr_t stack_address = 0;   // the stack pointer within the frame
  std::array<std::uint64_t, 4> parameter_words{};
};

// The frames of a walk; the texts they hold stay valid for the process's
// lifetime (the names of loaded images, and the debug information read once).
struct StackWalk {
  std::array<StackFrame, max_walk_frames> frame_store;
  std::size_t frame_count = 0;
  bool faulted = false;  // a processor exception ended the walk part way

  std::span<const StackFrame> frames() const { return {frame_store.data(), frame_count}; }
};

// Looks up the routines, lines and sources of captured frames, one frame per
// routine (a routine inlined into another gets a frame of its own). A
// processor exception during the look-up ends it with the frames found so
// far.
void look_up_frames(const CapturedStack& stack, const WalkOptions& options, StackWalk& walk);

// Both steps, from the caller of walk_stack (or the start address) outward.
void walk_stack(const WalkOptions& options, StackWalk& walk);

// Calls `routine` as the outermost routine of the calling thread: every walk
// on this thread during the call ends at its frame, so that the frames of
// the thread library beneath it are left out.
void run_as_outermost_routine(void (*routine)());

// Makes the routine whose frame is at `frame_address` (its own
// __builtin_frame_address(0)) the outer end of the calling thread's walks:
// the routines it calls are kept, it and its callers are not. For a
// routine that goes on after an outermost routine was left without
// returning (a landing point after a processor exception).
void end_walks_at_frame(const void* frame_address);

}  // namespace platform
