// Tracebacks on Linux: the frames are walked with the compiler's unwinder
// (_Unwind_Backtrace), their memory read by the kernel, and they are looked
// up with libbacktrace in the program's debug information (routines inlined
// into others included), the image and the exported name with dladdr where
// it has none; C++ names are demangled by libiberty.
#include <backtrace.h>
#include <dlfcn.h>
// The C library declares basename itself; libiberty's header would declare
// it again, differently.
#define HAVE_DECL_BASENAME 1
#include <libiberty/demangle.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unwind.h>

#include <string_view>

#include "platform/stack_walk.h"

namespace platform {
namespace {

void ignore_error(void*, const char*, int) {}

// The debug information of the program, read on first use; libbacktrace
// takes its memory straight from the host's pages, not from the heap.
backtrace_state* debug_information() {
  static backtrace_state* const shared =
      backtrace_create_state(nullptr, /*threaded=*/1, ignore_error, nullptr);
  return shared;
}

std::string_view base_name(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// --- Capturing -------------------------------------------------------------

struct Unwinding {
  FrameCapture* capture;
  // The canonical frame address of the frame met last.
  std::uintptr_t previous_cfa = 0;
};

_Unwind_Reason_Code on_unwind_frame(_Unwind_Context* context, void* data) {
  auto* unwinding = static_cast<Unwinding*>(data);
  int before_instruction = 0;
  RawFrame frame;
  frame.ip = _Unwind_GetIPInfo(context, &before_instruction);
  frame.lookup_pc = before_instruction != 0 || frame.ip == 0 ? frame.ip : frame.ip - 1;
  // The unwinder gives each frame the canonical frame address of the frame
  // it called: the stack pointer within this one is the one before.
  frame.cfa = _Unwind_GetCFA(context);
  frame.sp = unwinding->previous_cfa;
  unwinding->previous_cfa = frame.cfa;
  if (frame.ip == 0) return _URC_END_OF_STACK;
  return unwinding->capture->take(frame, frame.cfa) ? _URC_NO_REASON : _URC_END_OF_STACK;
}

// --- Looking up ------------------------------------------------------------

struct LookUp {
  const WalkOptions* options = nullptr;
  const RawFrame* raw = nullptr;
  const RawFrame* outer = nullptr;  // the caller's frame, or null
  StackWalk* walk = nullptr;
  int found = 0;
};

int on_line_info(void* data, std::uintptr_t, const char* filename, int lineno,
                 const char* function) {
  auto* look_up = static_cast<LookUp*>(data);
  StackFrame* frame = begin_frame(*look_up->walk, *look_up->options, *look_up->raw, look_up->outer);
  if (frame == nullptr) return 1;
  ++look_up->found;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(frame->address), &info) != 0) {
    if (info.dli_fname != nullptr) frame->image = base_name(info.dli_fname);
    frame->pc = frame->address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    if (function == nullptr) function = info.dli_sname;
  }
  frame->routine.assign_symbol(function);
  frame->line = lineno;
  if (filename != nullptr) frame->source_path = filename;
  end_frame(*look_up->walk, *look_up->options);
  return 0;
}

void no_line_info(void*, const char*, int) {}

}  // namespace

void capture_host_frames(FrameCapture& capture) {
  Unwinding unwinding{&capture};
  _Unwind_Backtrace(on_unwind_frame, &unwinding);
}

// The kernel does the reading, so an unreadable address gives an error
// instead of a fault.
void read_frame_words(std::uintptr_t address, std::array<std::uint64_t, 4>& words) {
  if (address == 0) return;
  iovec local{words.data(), sizeof words};
  iovec remote{reinterpret_cast<void*>(address), sizeof words};
  if (::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) != sizeof words) words = {};
}

void look_up_host_frame(const RawFrame& raw, const RawFrame* outer, const WalkOptions& options,
                        StackWalk& walk) {
  LookUp look_up{&options, &raw, outer, &walk, 0};
  if (backtrace_state* debug = debug_information()) {
    backtrace_pcinfo(debug, raw.lookup_pc, on_line_info, no_line_info, &look_up);
  }
  // Without debug information the frame still gets its image and address.
  if (look_up.found == 0) on_line_info(&look_up, 0, nullptr, 0, nullptr);
}

bool demangle_host_symbol(const char* symbol, DemangledName& out) {
  return cplus_demangle_v3_callback(symbol, DMGL_PARAMS | DMGL_ANSI, DemangledName::collect,
                                    &out) != 0;
}

}  // namespace platform
