#include "platform/environment.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> HostEnvironment::get(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> FakeEnvironment::get(std::string_view name) const {
  auto it = vars_.find(name);
  if (it == vars_.end()) return std::nullopt;
  return it->second;
}

int ansi_code_page(const Environment& env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = env.get(name);
    if (value && !value->empty()) return value->starts_with("ja") ? 932 : 1252;
  }
  return 1252;
}

}  // namespace platform
