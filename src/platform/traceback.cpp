#include "platform/traceback.h"

#include <backtrace.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "platform/fault_signals.h"

namespace platform {
namespace {

void ignore_error(void*, const char*, int) {}

// The debug information of the program, read once.
backtrace_state* state() {
  static backtrace_state* const shared =
      backtrace_create_state(nullptr, /*threaded=*/1, ignore_error, nullptr);
  return shared;
}

std::atomic<void (*)()> entry_routine{nullptr};
std::atomic<void (*)(std::size_t)> walk_hook{nullptr};

std::string_view base_name(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "ns::(anonymous namespace)::name(int, char*) const" gives "name".
std::string short_routine_name(const char* symbol) {
  if (symbol == nullptr) return "";
  int status = 0;
  char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : symbol;
  std::free(demangled);

  // Cut the parameter list: the '(' that matches the last ')'.
  std::size_t end = name.size();
  if (end > 6 && name.ends_with(" const")) end -= 6;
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
  if (name == "operator") name += "()";
  return name;
}

// One frame as the unwinder sees it.
struct RawFrame {
  std::uintptr_t ip = 0;         // where execution resumes in the frame
  std::uintptr_t lookup_pc = 0;  // the instruction itself (the call, for a caller)
  std::uintptr_t cfa = 0;
  std::uintptr_t sp = 0;  // where its callee's frame began: its stack pointer
};

struct Walk {
  const WalkOptions* options = nullptr;
  std::uintptr_t start_ip = 0;  // raw ip of the first frame kept
  std::uintptr_t entry_low = 0, entry_high = 0;
  bool started = false;
  bool ended = false;   // the last frame to keep has been seen
  bool beyond = false;  // raw holds one frame past the last one kept
  std::uintptr_t previous_cfa = 0;
  std::vector<RawFrame> raw;  // the kept frames, and one beyond the last
  StackWalk result;
};

_Unwind_Reason_Code on_unwind_frame(_Unwind_Context* context, void* data) {
  auto* walk = static_cast<Walk*>(data);
  int before_instruction = 0;
  RawFrame frame;
  frame.ip = _Unwind_GetIPInfo(context, &before_instruction);
  frame.lookup_pc = before_instruction != 0 || frame.ip == 0 ? frame.ip : frame.ip - 1;
  frame.cfa = _Unwind_GetCFA(context);
  frame.sp = walk->previous_cfa;
  walk->previous_cfa = frame.cfa;
  if (frame.ip == 0) return _URC_END_OF_STACK;
  if (!walk->started) {
    if (frame.ip != walk->start_ip) return _URC_NO_REASON;
    walk->started = true;
    if (walk->options->start_stack_pointer != 0) frame.sp = walk->options->start_stack_pointer;
  }
  walk->raw.push_back(frame);
  if (walk->ended) {
    // The caller of the last frame kept: it gives that frame's return address.
    walk->beyond = true;
    return _URC_END_OF_STACK;
  }
  if (frame.lookup_pc >= walk->entry_low && frame.lookup_pc < walk->entry_high) walk->ended = true;
  if (static_cast<int>(walk->raw.size()) >= walk->options->limit) walk->ended = true;
  return _URC_NO_REASON;
}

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

struct Symbolized {
  Walk* walk;
  const RawFrame* raw;
  const RawFrame* outer;  // the caller's frame, or null
  int found = 0;
};

int on_line_info(void* data, std::uintptr_t, const char* filename, int lineno,
                 const char* function) {
  auto* s = static_cast<Symbolized*>(data);
  StackWalk& result = s->walk->result;
  if (static_cast<int>(result.frames.size()) >= s->walk->options->limit) return 1;
  ++s->found;
  StackFrame frame;
  frame.address = s->raw->lookup_pc;
  frame.pc = frame.address;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(frame.address), &info) != 0) {
    if (info.dli_fname != nullptr) frame.image = base_name(info.dli_fname);
    frame.pc = frame.address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    if (function == nullptr) function = info.dli_sname;
  }
  frame.routine = short_routine_name(function);
  frame.line = lineno;
  if (filename != nullptr) frame.source_path = filename;
  frame.return_address = s->outer != nullptr ? s->outer->ip : 0;
  frame.frame_address = s->raw->cfa;
  frame.stack_address = s->raw->sp;
  read_words(frame.frame_address, frame.parameter_words);
  result.frames.push_back(std::move(frame));
  if (void (*hook)(std::size_t) = walk_hook.load()) hook(result.frames.size() - 1);
  return 0;
}

void no_line_info(void*, const char*, int) {}

void on_symbol(void* data, std::uintptr_t, const char*, std::uintptr_t start, std::uintptr_t size) {
  auto* walk = static_cast<Walk*>(data);
  walk->entry_low = start;
  walk->entry_high = start + (size > 0 ? size : 1);
}

void walk_body(void* data) {
  auto* walk = static_cast<Walk*>(data);
  backtrace_state* s = state();
  if (void (*entry)() = entry_routine.load(); entry != nullptr && s != nullptr) {
    backtrace_syminfo(s, reinterpret_cast<std::uintptr_t>(entry), on_symbol, ignore_error, walk);
  }
  _Unwind_Backtrace(on_unwind_frame, walk);
  const std::size_t kept = walk->raw.size() - (walk->beyond ? 1 : 0);
  for (std::size_t i = 0; i < kept; ++i) {
    const RawFrame* outer = i + 1 < walk->raw.size() ? &walk->raw[i + 1] : nullptr;
    Symbolized symbolized{walk, &walk->raw[i], outer, 0};
    if (s != nullptr) {
      backtrace_pcinfo(s, walk->raw[i].lookup_pc, on_line_info, no_line_info, &symbolized);
    }
    // Without debug information the frame still gets its image and address.
    if (symbolized.found == 0) on_line_info(&symbolized, 0, nullptr, 0, nullptr);
  }
}

}  // namespace

[[gnu::noinline]] StackWalk walk_stack(const WalkOptions& options) {
  Walk walk;
  walk.options = &options;
  walk.start_ip = options.start_address != 0
                      ? options.start_address
                      : reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  if (!run_guarded(walk_body, &walk)) walk.result.faulted = true;
  return std::move(walk.result);
}

void set_stack_entry_routine(void (*routine)()) {
  entry_routine = routine;
}

void set_walk_hook(void (*hook)(std::size_t frame_index)) {
  walk_hook = hook;
}

}  // namespace platform
