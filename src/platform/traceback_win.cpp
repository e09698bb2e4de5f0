// Tracebacks on Windows: the frames are walked with the unwind tables of the
// image (RtlLookupFunctionEntry, RtlVirtualUnwind), which need no heap, and
// looked up with DbgHelp: the routine's name (demangled with the C++
// runtime's own demangler, which writes through a callback), its line and
// source where DbgHelp finds them in the debug information. What it does not
// find is "Unknown".
#include <windows.h>
// After windows.h, which it needs.
#include <dbghelp.h>
// DbgHelp names its own walker StackWalk, a macro; this layer has a type of
// that name.
#undef StackWalk

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/guarded_run.h"
#include "platform/traceback_win.h"

extern "C" int __gcclibcxx_demangle_callback(const char* mangled,
                                             void (*callback)(const char*, std::size_t, void*),
                                             void* data);

namespace platform {
namespace {

// The outer end of the thread's walks: the stack pointer of the outermost
// routine's frame. A frame whose stack pointer lies above it is not kept.
thread_local std::uintptr_t outermost_frame_limit = 0;

void read_words(std::uintptr_t address, std::array<std::uint64_t, 4>& words) {
  MEMORY_BASIC_INFORMATION region;
  if (address == 0 ||
      ::VirtualQuery(reinterpret_cast<void*>(address), &region, sizeof region) == 0 ||
      region.State != MEM_COMMIT) {
    return;
  }
  const auto end = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
  if (address + sizeof words > end) return;
  std::memcpy(words.data(), reinterpret_cast<const void*>(address), sizeof words);
}

// Walks outward from `context`, keeping frames from the one at `start_ip`
// (or the first, when 0).
void walk_from(CONTEXT context, std::uintptr_t start_ip, std::size_t limit, CapturedStack& stack) {
  limit = std::min(limit, max_walk_frames);
  bool started = start_ip == 0;
  bool first = true;
  for (int step = 0; step < 256; ++step) {
    const std::uintptr_t ip = context.Rip;
    if (ip == 0) break;
    RawFrame frame;
    frame.ip = ip;
    // A caller's address is that of the instruction after its call.
    frame.lookup_pc = first ? ip : ip - 1;
    frame.sp = context.Rsp;
    DWORD64 image_base = 0;
    PRUNTIME_FUNCTION function = ::RtlLookupFunctionEntry(ip, &image_base, nullptr);
    if (function == nullptr) {
      // A leaf routine: its return address is at the stack pointer.
      context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
      context.Rsp += 8;
    } else {
      void* handler_data = nullptr;
      DWORD64 establisher = 0;
      ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, ip, function, &context, &handler_data,
                         &establisher, nullptr);
    }
    frame.cfa = context.Rsp;
    if (!started) {
      if (ip != start_ip) {
        first = false;
        continue;
      }
      started = true;
    }
    first = false;
    if (outermost_frame_limit != 0 && stack.kept > 0 && frame.sp > outermost_frame_limit) {
      --stack.kept;
      stack.beyond = true;
      return;
    }
    if (stack.kept == limit) {
      stack.frames[stack.kept] = frame;
      stack.beyond = true;
      return;
    }
    read_words(frame.cfa, frame.parameter_words);
    stack.frames[stack.kept++] = frame;
  }
}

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
  std::size_t begin = 0;
  int depth = 0;
  for (std::size_t i = 0; i + 1 < end; ++i) {
    const char ch = name[i];
    if (ch == '(' || ch == '<' || ch == '{') ++depth;
    if (ch == ')' || ch == '>' || ch == '}') --depth;
    if (depth == 0 && ch == ':' && name[i + 1] == ':') begin = i + 2;
  }
  name = name.substr(begin, end - begin);
  call_operator = name == "operator";
  return name;
}

std::string_view base_name(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool symbols_ready = false;

// The names the frames point into, one of each per frame: DbgHelp hands out
// a source's name in a buffer of its own that the next look-up writes over.
char image_names[max_walk_frames][MAX_PATH];
char source_names[max_walk_frames][MAX_PATH];

struct LookUpCall {
  const CapturedStack* stack;
  const WalkOptions* options;
  StackWalk* walk;
};

void look_up_body(void* data) {
  const auto& call = *static_cast<LookUpCall*>(data);
  StackWalk& walk = *call.walk;
  const HANDLE process = ::GetCurrentProcess();
  for (std::size_t i = 0; i < call.stack->kept; ++i) {
    if (walk.frame_count >= std::min(call.options->limit, max_walk_frames)) return;
    const RawFrame& raw = call.stack->frames[i];
    const bool has_outer = i + 1 < call.stack->kept || call.stack->beyond;
    StackFrame& frame = walk.frame_store[walk.frame_count];
    frame = StackFrame{};
    frame.address = raw.lookup_pc;
    frame.pc = frame.address;
    HMODULE module = nullptr;
    if (::GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(frame.address), &module)) {
      frame.pc = frame.address - reinterpret_cast<std::uintptr_t>(module);
      char* name = image_names[walk.frame_count];
      const DWORD length = ::GetModuleFileNameA(module, name, MAX_PATH);
      if (length > 0 && length < MAX_PATH) frame.image = base_name(std::string_view(name, length));
    }
    if (symbols_ready) {
      alignas(SYMBOL_INFO) char room[sizeof(SYMBOL_INFO) + 1024];
      auto* symbol = reinterpret_cast<SYMBOL_INFO*>(room);
      symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
      symbol->MaxNameLen = 1024;
      DWORD64 displacement = 0;
      if (::SymFromAddr(process, frame.address, &displacement, symbol)) {
        frame.routine.assign_symbol(symbol->Name);
      }
      IMAGEHLP_LINE64 line{};
      line.SizeOfStruct = sizeof line;
      DWORD line_displacement = 0;
      if (::SymGetLineFromAddr64(process, frame.address, &line_displacement, &line)) {
        frame.line = static_cast<int>(line.LineNumber);
        if (line.FileName != nullptr) {
          // With "/" separators, as the traceback cuts a source's folder off.
          char* source = source_names[walk.frame_count];
          std::size_t size = 0;
          for (const char* from = line.FileName; *from != '\0' && size + 1 < MAX_PATH; ++from) {
            source[size++] = *from == '\\' ? '/' : *from;
          }
          frame.source_path = std::string_view(source, size);
        }
      }
    }
    frame.return_address = has_outer ? call.stack->frames[i + 1].ip : 0;
    frame.frame_address = raw.cfa;
    frame.stack_address = raw.sp;
    frame.parameter_words = raw.parameter_words;
    ++walk.frame_count;
    if (call.options->frame_hook != nullptr) call.options->frame_hook(walk.frame_count - 1);
  }
}

struct CaptureCall {
  const WalkOptions* options;
  std::uintptr_t start_ip;
  CapturedStack* stack;
};

void capture_body(void* data) {
  const auto& call = *static_cast<CaptureCall*>(data);
  CONTEXT context;
  ::RtlCaptureContext(&context);
  walk_from(context, call.start_ip, call.options->limit, *call.stack);
}

}  // namespace

void prepare_symbol_lookup() {
  if (symbols_ready) return;
  ::SymSetOptions(SYMOPT_UNDNAME | SYMOPT_LOAD_LINES | SYMOPT_DEFERRED_LOADS);
  symbols_ready = ::SymInitialize(::GetCurrentProcess(), nullptr, TRUE);
}

void capture_stack_from_context(const void* context, std::size_t limit, CapturedStack& stack) {
  stack = CapturedStack{};
  walk_from(*static_cast<const CONTEXT*>(context), 0, limit, stack);
}

void RoutineName::assign(std::string_view name) {
  size_ = std::min(name.size(), bytes_.size());
  std::memcpy(bytes_.data(), name.data(), size_);
}

void RoutineName::assign_symbol(const char* symbol) {
  if (symbol == nullptr) {
    assign("");
    return;
  }
  std::string_view name = symbol;
  Demangled demangled;
  if (name.starts_with("_Z") &&
      __gcclibcxx_demangle_callback(symbol, collect_demangled, &demangled) == 0 && !demangled.cut) {
    name = std::string_view(demangled.bytes, demangled.size);
  }
  bool call_operator = false;
  const std::string_view short_name = short_routine_name(name, call_operator);
  assign(call_operator ? std::string_view("operator()") : short_name);
}

[[gnu::noinline]] CapturedStack capture_stack(const WalkOptions& options) {
  CapturedStack stack;
  CaptureCall call{&options,
                   options.start_address != 0
                       ? options.start_address
                       : reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)),
                   &stack};
  if (!run_guarded(capture_body, &call)) stack.faulted = true;
  return stack;
}

void capture_stack_unguarded(const WalkOptions& options, CapturedStack& stack) {
  stack = CapturedStack{};
  CaptureCall call{&options, options.start_address, &stack};
  capture_body(&call);
}

void look_up_frames(const CapturedStack& stack, const WalkOptions& options, StackWalk& walk) {
  walk.frame_count = 0;
  walk.faulted = stack.faulted;
  prepare_symbol_lookup();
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
  end_walks_at_frame(__builtin_frame_address(0));
  routine();
  outermost_frame_limit = outer;
}

void end_walks_at_frame(const void* frame_address) {
  outermost_frame_limit = reinterpret_cast<std::uintptr_t>(frame_address);
}

}  // namespace platform
