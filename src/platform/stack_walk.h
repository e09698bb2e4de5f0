// The stack walk of traceback.h in two halves. Which frames a walk keeps,
// how a kept frame is laid out and how a routine's name is shortened are
// the same on every system (stack_walk.cpp, routine_name.cpp); unwinding,
// reading a frame's memory, finding symbols and demangling are the system's
// own (traceback.cpp on Linux, traceback_win.cpp on Windows), declared at
// the end of this file. Platform layer only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/traceback.h"

namespace platform {

// The frames of one capture, handed over by the system's unwinder from the
// innermost outward and kept by the rules every system shares. No heap:
// a capture runs in the handler of a processor exception too.
class FrameCapture {
 public:
  // Clears `stack`. `start_ip`: the resume address of the first frame to
  // keep, the frames inside it passed over; 0 keeps from the first frame.
  FrameCapture(const WalkOptions& options, std::uintptr_t start_ip, CapturedStack& stack);

  std::uintptr_t start_ip() const { return start_ip_; }

  // Takes the next frame outward; false when the capture ends with it.
  // `position`: the frame's place on the stack as the system's unwinder
  // measures it, compared with the outermost routine's frame (the stacks
  // grow downwards: a frame above that one belongs to its callers).
  bool take(RawFrame frame, std::uintptr_t position);

 private:
  const WalkOptions& options_;
  CapturedStack& stack_;
  const std::uintptr_t start_ip_;
  const std::uintptr_t frame_limit_;  // the outermost routine's frame; 0 for none
  const std::size_t limit_;
  bool started_;
};

// The walk's next frame, blank but for what the captured frame knows of it
// (its addresses, its caller's resume address, its parameter words); null
// when the walk already holds as many frames as the options allow. `outer`:
// the captured frame of the caller, or null.
StackFrame* begin_frame(StackWalk& walk, const WalkOptions& options, const RawFrame& raw,
                        const RawFrame* outer);

// Counts the frame begin_frame gave, once its image, routine and line are
// filled in, and calls the options' frame hook on it.
void end_frame(StackWalk& walk, const WalkOptions& options);

// A demangled name, collected piece by piece in a buffer of its own.
struct DemangledName {
  char bytes[4096];
  std::size_t size = 0;
  bool cut = false;  // the name did not fit

  // The demangler's callback; `data` is the DemangledName.
  static void collect(const char* piece, std::size_t length, void* data);
};

// --- The system's own half -------------------------------------------------

// Walks the calling thread's stack with the system's unwinder from the
// frame at capture.start_ip() outward, handing each frame to capture.take
// until it says to stop or the stack ends. No heap, no guard of its own.
void capture_host_frames(FrameCapture& capture);

// Copies the four words at a frame's address, or leaves them 0 where the
// memory cannot be read: the frame of a stack overflow may lie in the
// stack's guard page. No heap, and no fault on an unreadable address.
void read_frame_words(std::uintptr_t address, std::array<std::uint64_t, 4>& words);

// Adds the frames of one captured frame to the walk (begin_frame and
// end_frame): one for its routine, and one for each routine inlined into it
// where the debug information tells them apart.
void look_up_host_frame(const RawFrame& raw, const RawFrame* outer, const WalkOptions& options,
                        StackWalk& walk);

// Demangles a C++ symbol ("_Z...") into `out`; false when the demangler
// cannot read it.
bool demangle_host_symbol(const char* symbol, DemangledName& out);

}  // namespace platform
