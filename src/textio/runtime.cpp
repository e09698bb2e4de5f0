#include "textio/runtime.h"

#include "textio/end_of_run.h"
#include "textio/units.h"

namespace textio {
namespace {
Runtime current;
}  // namespace

void install_runtime(const Runtime& runtime) {
  reset_units();
  current = runtime;
  reset_end_of_run();
  if (current.window != nullptr) current.window->set_close_handler(window_closed);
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

}  // namespace textio
