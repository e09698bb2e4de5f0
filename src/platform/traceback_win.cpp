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

#include <cstring>
#include <string_view>

#include "platform/stack_walk.h"
#include "platform/traceback_win.h"

extern "C" int __gcclibcxx_demangle_callback(const char* mangled,
                                             void (*callback)(const char*, std::size_t, void*),
                                             void* data);

namespace platform {
namespace {

// Walks outward from `context`, handing the frames to the capture.
void walk_from(CONTEXT context, FrameCapture& capture) {
  bool first = true;
  for (int step = 0; step < 256; ++step) {
    const std::uintptr_t ip = context.Rip;
    if (ip == 0) break;
    RawFrame frame;
    frame.ip = ip;
    // A caller's address is that of the instruction after its call.
    frame.lookup_pc = first ? ip : ip - 1;
    first = false;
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
    // The outer end of the thread's walks is the stack pointer of the
    // outermost routine's frame.
    if (!capture.take(frame, frame.sp)) return;
  }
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

}  // namespace

void prepare_symbol_lookup() {
  if (symbols_ready) return;
  ::SymSetOptions(SYMOPT_UNDNAME | SYMOPT_LOAD_LINES | SYMOPT_DEFERRED_LOADS);
  symbols_ready = ::SymInitialize(::GetCurrentProcess(), nullptr, TRUE);
}

void capture_stack_from_context(const void* context, std::size_t limit, CapturedStack& stack) {
  WalkOptions options;
  options.limit = limit;
  FrameCapture capture(options, 0, stack);
  walk_from(*static_cast<const CONTEXT*>(context), capture);
}

void capture_host_frames(FrameCapture& capture) {
  CONTEXT context;
  ::RtlCaptureContext(&context);
  walk_from(context, capture);
}

void read_frame_words(std::uintptr_t address, std::array<std::uint64_t, 4>& words) {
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

void look_up_host_frame(const RawFrame& raw, const RawFrame* outer, const WalkOptions& options,
                        StackWalk& walk) {
  prepare_symbol_lookup();
  StackFrame* frame = begin_frame(walk, options, raw, outer);
  if (frame == nullptr) return;
  HMODULE module = nullptr;
  if (::GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(frame->address), &module)) {
    frame->pc = frame->address - reinterpret_cast<std::uintptr_t>(module);
    char* name = image_names[walk.frame_count];
    const DWORD length = ::GetModuleFileNameA(module, name, MAX_PATH);
    if (length > 0 && length < MAX_PATH) frame->image = base_name(std::string_view(name, length));
  }
  if (symbols_ready) {
    const HANDLE process = ::GetCurrentProcess();
    alignas(SYMBOL_INFO) char room[sizeof(SYMBOL_INFO) + 1024];
    auto* symbol = reinterpret_cast<SYMBOL_INFO*>(room);
    symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
    symbol->MaxNameLen = 1024;
    DWORD64 displacement = 0;
    if (::SymFromAddr(process, frame->address, &displacement, symbol)) {
      frame->routine.assign_symbol(symbol->Name);
    }
    IMAGEHLP_LINE64 line{};
    line.SizeOfStruct = sizeof line;
    DWORD line_displacement = 0;
    if (::SymGetLineFromAddr64(process, frame->address, &line_displacement, &line)) {
      frame->line = static_cast<int>(line.LineNumber);
      if (line.FileName != nullptr) {
        // With "/" separators, as the traceback cuts a source's folder off.
        char* source = source_names[walk.frame_count];
        std::size_t size = 0;
        for (const char* from = line.FileName; *from != '\0' && size + 1 < MAX_PATH; ++from) {
          source[size++] = *from == '\\' ? '/' : *from;
        }
        frame->source_path = std::string_view(source, size);
      }
    }
  }
  end_frame(walk, options);
}

bool demangle_host_symbol(const char* symbol, DemangledName& out) {
  return __gcclibcxx_demangle_callback(symbol, DemangledName::collect, &out) == 0;
}

}  // namespace platform
