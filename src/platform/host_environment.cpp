// The process's own environment on Linux: the values are the bytes the
// environment holds, read where it keeps them.
#include <cstdlib>
#include <cstring>

#include "platform/environment.h"

namespace platform {

std::optional<std::string_view> HostEnvironment::find(std::string_view name) const {
  // getenv takes the name NUL-terminated; the names this program asks for
  // are short, and a longer one names no variable it uses.
  char terminated[128];
  if (name.size() >= sizeof terminated || name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::memcpy(terminated, name.data(), name.size());
  terminated[name.size()] = '\0';
  const char* value = std::getenv(terminated);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

}  // namespace platform
