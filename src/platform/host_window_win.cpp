/*
 * Gives one console window for the process, made at the first call.
 */
#include "platform/console_window_win.h"
#include "platform/host_window.h"

namespace platform {

TextWindow& host_window(const Environment& env) {
  static ConsoleWindow window(env);
  return window;
}

}  // namespace platform
