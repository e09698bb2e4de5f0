#include "platform/traceback.h"

#include <backtrace.h>
#include <dlfcn.h>
// The C library declares basename itself; libiberty's header would declare
// it again, differently.
#define HAVE_DECL_BASENAME 1
#include <libiberty/demangle.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unwind.h>

#include <algorithm>
#include <cstring>

#include "platform/guarded_run.h"

namespace platform {
namespace {

// Where the frames of the outermost routine of this thread begin: a frame
// whose canonical frame address lies above it belongs to the routines that
// called it (the thread library). 0: no such routine, walks go on to the end.
// The stacks of this program grow downwards.
thread_local std::uintptr_t outermost_frame_limit = 0;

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

// Copies the words at an address, or leaves them 0 where the memory cannot
// be read: the frame of a stack overflow may lie in the stack's guard page.
// The kernel does the reading, so an unreadable address gives an error
// instead of a fault.
void read_words(std::uintptr_t address, std::array<std::uint64_t, 4>& words) {
  if (address == 0) return;
  iovec local{words.data(), sizeof words};
  iovec remote{reinterpret_cast<void*>(address), sizeof words};
  if (::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) != sizeof words) words = {};
}

struct Capture {
  const WalkOptions* options = nullptr;
  std::uintptr_t start_ip = 0;
  std::uintptr_t frame_limit = 0;
  std::size_t limit = 0;
  bool started = false;
  std::uintptr_t previous_cfa = 0;
  CapturedStack* stack = nullptr;
};

_Unwind_Reason_Code on_unwind_frame(_Unwind_Context* context, void* data) {
  auto* capture = static_cast<Capture*>(data);
  CapturedStack& stack = *capture->stack;
  int before_instruction = 0;
  RawFrame frame;
  frame.ip = _Unwind_GetIPInfo(context, &before_instruction);
  frame.lookup_pc = before_instruction != 0 || frame.ip == 0 ? frame.ip : frame.ip - 1;
  frame.cfa = _Unwind_GetCFA(context);
  frame.sp = capture->previous_cfa;
  capture->previous_cfa = frame.cfa;
  if (frame.ip == 0) return _URC_END_OF_STACK;
  if (!capture->started) {
    if (frame.ip != capture->start_ip) return _URC_NO_REASON;
    capture->started = true;
    if (capture->options->start_stack_pointer != 0) {
      frame.sp = capture->options->start_stack_pointer;
    }
  }
  // The unwinder gives each frame the canonical frame address of the frame
  // it called: this one is the address of the frame kept last. Above the
  // outermost routine's frame limit, that frame belongs to the routines
  // that called the outermost one: it is the one beyond, whose resume
  // address is the outermost routine's return address.
  if (capture->frame_limit != 0 && stack.kept > 0 && frame.cfa > capture->frame_limit) {
    --stack.kept;
    stack.beyond = true;
    return _URC_END_OF_STACK;
  }
  // One past the limit: the last frame's caller, which gives that frame's
  // return address.
  if (stack.kept == capture->limit) {
    stack.frames[stack.kept] = frame;
    stack.beyond = true;
    return _URC_END_OF_STACK;
  }
  read_words(frame.cfa, frame.parameter_words);
  stack.frames[stack.kept++] = frame;
  return _URC_NO_REASON;
}

void capture_body(void* data) {
  _Unwind_Backtrace(on_unwind_frame, static_cast<Capture*>(data));
}

// --- Looking up ------------------------------------------------------------

// Collects the demangled name, as far as it fits.
struct Demangled {
  char bytes[4096];
  std::size_t size = 0;
  bool cut = false;
};

void collect_demangled(const char* piece, std::size_t length, void* data) {
  auto* out = static_cast<Demangled*>(data);
  const std::size_t room = sizeof out->bytes - out->size;
  if (length > room) out->cut = true;
  length = std::min(length, room);
  std::memcpy(out->bytes + out->size, piece, length);
  out->size += length;
}

// "ns::(anonymous namespace)::name(int, char*) const" gives "name".
std::string_view short_routine_name(std::string_view name, bool& call_operator) {
  call_operator = false;
  // Cut the parameter list: the '(' that matches the last ')'.
  std::size_t end = name.size();
  if (end > 6 && name.substr(0, end).ends_with(" const")) end -= 6;
  if (end > 0 && name[end - 1] == ')') {
    int depth = 0;
    for (std::size_t i = end; i-- > 0;) {
      if (name[i] == ')') ++depth;
      if (name[i] == '(' && --depth == 0) {
        end = i;
        break;
      }
    }
  }
  // Keep the last component at the outer level.
  std::size_t begin = 0;
  int depth = 0;
  for (std::size_t i = 0; i + 1 < end; ++i) {
    const char ch = name[i];
    if (ch == '(' || ch == '<' || ch == '{') ++depth;
    if (ch == ')' || ch == '>' || ch == '}') --depth;
    if (depth == 0 && ch == ':' && name[i + 1] == ':') begin = i + 2;
  }
  name = name.substr(begin, end - begin);
  // A call operator, of a lambda for one, keeps its parentheses.
  call_operator = name == "operator";
  return name;
}

}  // namespace

void RoutineName::assign_symbol(const char* symbol) {
  if (symbol == nullptr) {
    assign("");
    return;
  }
  std::string_view name = symbol;
  Demangled demangled;
  if (name.starts_with("_Z") &&
      cplus_demangle_v3_callback(symbol, DMGL_PARAMS | DMGL_ANSI, collect_demangled, &demangled) !=
          0 &&
      !demangled.cut) {
    name = std::string_view(demangled.bytes, demangled.size);
  }
  bool call_operator = false;
  const std::string_view short_name = short_routine_name(name, call_operator);
  assign(call_operator ? std::string_view("operator()") : short_name);
}

namespace {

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
  StackWalk& walk = *look_up->walk;
  if (walk.frame_count >= std::min(look_up->options->limit, max_walk_frames)) return 1;
  ++look_up->found;
  StackFrame& frame = walk.frame_store[walk.frame_count];
  frame = StackFrame{};
  frame.address = look_up->raw->lookup_pc;
  frame.pc = frame.address;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(frame.address), &info) != 0) {
    if (info.dli_fname != nullptr) frame.image = base_name(info.dli_fname);
    frame.pc = frame.address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    if (function == nullptr) function = info.dli_sname;
  }
  frame.routine.assign_symbol(function);
  frame.line = lineno;
  if (filename != nullptr) frame.source_path = filename;
  frame.return_address = look_up->outer != nullptr ? look_up->outer->ip : 0;
  frame.frame_address = look_up->raw->cfa;
  frame.stack_address = look_up->raw->sp;
  frame.parameter_words = look_up->raw->parameter_words;
  ++walk.frame_count;
  if (look_up->options->frame_hook != nullptr) look_up->options->frame_hook(walk.frame_count - 1);
  return 0;
}

void no_line_info(void*, const char*, int) {}

struct LookUpCall {
  const CapturedStack* stack;
  const WalkOptions* options;
  StackWalk* walk;
};

void look_up_body(void* data) {
  const auto& call = *static_cast<LookUpCall*>(data);
  backtrace_state* debug = debug_information();
  for (std::size_t i = 0; i < call.stack->kept; ++i) {
    const bool has_outer = i + 1 < call.stack->kept || call.stack->beyond;
    LookUp look_up{call.options, &call.stack->frames[i],
                   has_outer ? &call.stack->frames[i + 1] : nullptr, call.walk, 0};
    if (debug != nullptr) {
      backtrace_pcinfo(debug, look_up.raw->lookup_pc, on_line_info, no_line_info, &look_up);
    }
    // Without debug information the frame still gets its image and address.
    if (look_up.found == 0) on_line_info(&look_up, 0, nullptr, 0, nullptr);
  }
}

}  // namespace

void RoutineName::assign(std::string_view name) {
  size_ = std::min(name.size(), bytes_.size());
  std::memcpy(bytes_.data(), name.data(), size_);
}

namespace {

Capture capture_from(const WalkOptions& options, std::uintptr_t start_ip, CapturedStack& stack) {
  stack = CapturedStack{};
  Capture capture;
  capture.options = &options;
  capture.start_ip = start_ip;
  capture.frame_limit = outermost_frame_limit;
  capture.limit = std::min(options.limit, max_walk_frames);
  capture.stack = &stack;
  return capture;
}

}  // namespace

[[gnu::noinline]] CapturedStack capture_stack(const WalkOptions& options) {
  CapturedStack stack;
  Capture capture = capture_from(
      options,
      options.start_address != 0 ? options.start_address
                                 : reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)),
      stack);
  if (!run_guarded(capture_body, &capture)) stack.faulted = true;
  return stack;
}

void capture_stack_unguarded(const WalkOptions& options, CapturedStack& stack) {
  Capture capture = capture_from(options, options.start_address, stack);
  capture_body(&capture);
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
