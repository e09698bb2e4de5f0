// The short routine names of a traceback, from the symbols the system's
// look-up finds: demangled by the system's demangler (stack_walk.h), then
// cut to the routine's own name.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/stack_walk.h"
#include "platform/traceback.h"

namespace platform {
namespace {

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

void DemangledName::collect(const char* piece, std::size_t length, void* data) {
  auto* out = static_cast<DemangledName*>(data);
  const std::size_t room = sizeof out->bytes - out->size;
  if (length > room) out->cut = true;
  length = std::min(length, room);
  std::memcpy(out->bytes + out->size, piece, length);
  out->size += length;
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
  // C++ names only: a C name such as "main" stays as it is.
  DemangledName demangled;
  if (name.starts_with("_Z") && demangle_host_symbol(symbol, demangled) && !demangled.cut) {
    name = std::string_view(demangled.bytes, demangled.size);
  }
  bool call_operator = false;
  const std::string_view short_name = short_routine_name(name, call_operator);
  assign(call_operator ? std::string_view("operator()") : short_name);
}

}  // namespace platform
