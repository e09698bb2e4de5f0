/*
 * Implements the fake environment's lookup and the locale choices built on Environment::get:
 * locale_name_for picks a variable's value, and ansi_code_page derives the code page from that
 * value.
 */
#include "platform/environment.h"

namespace platform {

std::optional<std::string_view> FakeEnvironment::find(std::string_view name) const {
  auto it = vars_.find(name);
  if (it == vars_.end()) return std::nullopt;
  return std::string_view(it->second);
}

std::string locale_name_for(const Environment& env, std::string_view category) {
  // The order is the precedence. For example, with LC_ALL set but empty and LC_MESSAGES=ja_JP, the
  // empty LC_ALL is skipped and ja_JP is returned.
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
