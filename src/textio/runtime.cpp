/*
 * Keeps one Runtime for the process, which install_runtime replaces whole and the accessors read.
 * window, files and environment dereference its pointers, so they need a runtime installed with
 * those pointers set.
 */
#include "textio/runtime.h"

#include <optional>

namespace textio {
namespace {
Runtime current;
}  // namespace

void install_runtime(const Runtime& runtime) {
  current = runtime;
}

const Runtime& runtime() {
  return current;
}
platform::TextWindow& window() {
  return *current.window;
}
platform::FileSystem& files() {
  return *current.files;
}
const platform::Environment& environment() {
  return *current.environment;
}

bool environment_flag(std::string_view name) {
  const std::optional<std::string_view> value = environment().find(name);
  if (!value || value->empty()) return false;
  const char first = value->front();
  if (first == 't' || first == 'T' || first == 'y' || first == 'Y') return true;
  // Every character must be a digit, and nonzero stays false for "0" or "00", so only a number
  // with a nonzero digit counts as set.
  bool nonzero = false;
  for (char ch : *value) {
    if (ch < '0' || ch > '9') return false;
    if (ch != '0') nonzero = true;
  }
  return nonzero;
}

}  // namespace textio
