#include "platform/stack_walk.h"

#include <algorithm>

#include "platform/guarded_run.h"

namespace platform {
namespace {

// Where the frames of the outermost routine of this thread begin: a frame
// that lies above it belongs to the routines that called it (the thread
// library). 0: no such routine, walks go on to the end of the stack.
thread_local std::uintptr_t outermost_frame_limit = 0;

void capture_body(void* data) {
  capture_host_frames(*static_cast<FrameCapture*>(data));
}

struct LookUpCall {
  const CapturedStack* stack;
  const WalkOptions* options;
  StackWalk* walk;
};

void look_up_body(void* data) {
  const auto& call = *static_cast<LookUpCall*>(data);
  const CapturedStack& stack = *call.stack;
  for (std::size_t i = 0; i < stack.kept; ++i) {
    const bool has_outer = i + 1 < stack.kept || stack.beyond;
    look_up_host_frame(stack.frames[i], has_outer ? &stack.frames[i + 1] : nullptr, *call.options,
                       *call.walk);
  }
}

}  // namespace

FrameCapture::FrameCapture(const WalkOptions& options, std::uintptr_t start_ip,
                           CapturedStack& stack)
    : options_(options),
      stack_(stack),
      start_ip_(start_ip),
      frame_limit_(outermost_frame_limit),
      limit_(std::min(options.limit, max_walk_frames)),
      started_(start_ip == 0) {
  stack_ = CapturedStack{};
}

bool FrameCapture::take(RawFrame frame, std::uintptr_t position) {
  if (!started_) {
    if (frame.ip != start_ip_) return true;
    started_ = true;
    if (options_.start_stack_pointer != 0) frame.sp = options_.start_stack_pointer;
  }
  // Beyond the outermost routine's frame: the frame kept last belongs to
  // the routines that called the outermost one. It is the one beyond,
  // whose resume address is the outermost routine's return address.
  if (frame_limit_ != 0 && stack_.kept > 0 && position > frame_limit_) {
    --stack_.kept;
    stack_.beyond = true;
    return false;
  }
  // One past the limit: the last frame's caller, which gives that frame's
  // return address.
  if (stack_.kept == limit_) {
    stack_.frames[stack_.kept] = frame;
    stack_.beyond = true;
    return false;
  }
  read_frame_words(frame.cfa, frame.parameter_words);
  stack_.frames[stack_.kept++] = frame;
  return true;
}

StackFrame* begin_frame(StackWalk& walk, const WalkOptions& options, const RawFrame& raw,
                        const RawFrame* outer) {
  if (walk.frame_count >= std::min(options.limit, max_walk_frames)) return nullptr;
  StackFrame& frame = walk.frame_store[walk.frame_count];
  frame = StackFrame{};
  frame.address = raw.lookup_pc;
  // An offset into its image once the system has found the image.
  frame.pc = frame.address;
  frame.return_address = outer != nullptr ? outer->ip : 0;
  frame.frame_address = raw.cfa;
  frame.stack_address = raw.sp;
  frame.parameter_words = raw.parameter_words;
  return &frame;
}

void end_frame(StackWalk& walk, const WalkOptions& options) {
  ++walk.frame_count;
  if (options.frame_hook != nullptr) options.frame_hook(walk.frame_count - 1);
}

[[gnu::noinline]] CapturedStack capture_stack(const WalkOptions& options) {
  CapturedStack stack;
  FrameCapture capture(options,
                       options.start_address != 0
                           ? options.start_address
                           : reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)),
                       stack);
  if (!run_guarded(capture_body, &capture)) stack.faulted = true;
  return stack;
}

void capture_stack_unguarded(const WalkOptions& options, CapturedStack& stack) {
  FrameCapture capture(options, options.start_address, stack);
  capture_host_frames(capture);
}

void look_up_frames(const CapturedStack& stack, const WalkOptions& options, StackWalk& walk) {
  walk.frame_count = 0;
  walk.faulted = stack.faulted;
  LookUpCall call{&stack, &options, &walk};
  if (!run_guarded(look_up_body, &call)) walk.faulted = true;
}

[[gnu::noinline]] void walk_stack(const WalkOptions& options, StackWalk& walk) {
  WalkOptions from_here = options;
  if (from_here.start_address == 0) {
    from_here.start_address = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  }
  look_up_frames(capture_stack(from_here), from_here, walk);
}

[[gnu::noinline]] void run_as_outermost_routine(void (*routine)()) {
  const std::uintptr_t outer = outermost_frame_limit;
  // This routine's own frame lies between the routine's frames and those of
  // its callers.
  end_walks_at_frame(__builtin_frame_address(0));
  routine();
  outermost_frame_limit = outer;
}

void end_walks_at_frame(const void* frame_address) {
  outermost_frame_limit = reinterpret_cast<std::uintptr_t>(frame_address);
}

}  // namespace platform
