#include "platform/environment.h"

#include <cstdlib>
#include <cstring>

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

std::optional<std::string_view> FakeEnvironment::find(std::string_view name) const {
  auto it = vars_.find(name);
  if (it == vars_.end()) return std::nullopt;
  return std::string_view(it->second);
}

std::string locale_name_for(const Environment& env, std::string_view category) {
  for (const std::string_view name :
       {std::string_view("LC_ALL"), category, std::string_view("LANG")}) {
    std::optional<std::string> value = env.get(name);
    if (value && !value->empty()) return std::move(*value);
  }
  return {};
}

int ansi_code_page(const Environment& env) {
  return locale_name_for(env, "LC_MESSAGES").starts_with("ja") ? japanese_code_page
                                                               : western_code_page;
}

}  // namespace platform
