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

std::string locale_name_for(const Environment& env, std::string_view category) {
  for (const std::string_view name :
       {std::string_view("LC_ALL"), category, std::string_view("LANG")}) {
    std::optional<std::string> value = env.get(name);
    if (value && !value->empty()) return std::move(*value);
  }
  return {};
}

int ansi_code_page(const Environment& env) {
  return locale_name_for(env, "LC_MESSAGES").starts_with("ja") ? 932 : 1252;
}

}  // namespace platform
