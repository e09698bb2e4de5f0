// The process's own text window: the terminal on Linux (terminal_window.h),
// the console on Windows (console_window_win.h).
#pragma once

#include "platform/environment.h"
#include "platform/text_window.h"

namespace platform {

// Made at the first call, on the process's standard input and output; the
// environment must outlive it.
TextWindow& host_window(const Environment& env);

}  // namespace platform
