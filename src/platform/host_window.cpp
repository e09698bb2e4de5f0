/*
 * Gives one terminal window, made at the first call, on descriptors 0 and 1.
 */
#include "platform/host_window.h"

#include "platform/terminal_window.h"

namespace platform {

TextWindow& host_window(const Environment& env) {
  static TerminalWindow window(0, 1, env);
  return window;
}

}  // namespace platform
