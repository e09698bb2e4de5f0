#include "platform/traceback.h"

#include <backtrace.h>
#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace platform {
namespace {

void ignore_error(void*, const char*, int) {}

// The debug information of the program, read once.
backtrace_state* state() {
  static backtrace_state* const shared =
      backtrace_create_state(nullptr, /*threaded=*/1, ignore_error, nullptr);
  return shared;
}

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

struct Walk {
  StackWalk result;
  int limit;
};

int on_frame(void* data, std::uintptr_t pc, const char* filename, int lineno,
             const char* function) {
  auto* walk = static_cast<Walk*>(data);
  if (static_cast<int>(walk->result.frames.size()) >= walk->limit) return 1;
  // The unwinder's mark for the end of the stack.
  if (pc == static_cast<std::uintptr_t>(-1)) return 1;
  StackFrame frame;
  frame.pc = pc;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(pc), &info) != 0) {
    if (info.dli_fname != nullptr) frame.image = base_name(info.dli_fname);
    frame.pc = pc - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    if (function == nullptr) function = info.dli_sname;
  }
  frame.routine = short_routine_name(function);
  frame.line = lineno;
  if (filename != nullptr) frame.source_path = filename;
  walk->result.frames.push_back(std::move(frame));
  return 0;
}

void on_error(void* data, const char*, int errnum) {
  // -1: no debug information, which only leaves names unknown.
  if (errnum != -1) static_cast<Walk*>(data)->result.faulted = true;
}

}  // namespace

StackWalk walk_stack(int limit) {
  Walk walk{{}, limit};
  if (backtrace_state* s = state()) {
    // Skip this function: the first frame is its caller.
    backtrace_full(s, 1, on_frame, on_error, &walk);
  } else {
    walk.result.faulted = true;
  }
  return walk.result;
}

}  // namespace platform
