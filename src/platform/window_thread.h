// The two threads of the program: the dialog thread, which runs the dialog
// and is watched for processor exceptions, and the window thread, which
// waits for the signals that close the window.
#pragma once

#include "platform/fault_signals.h"
#include "platform/text_window.h"

namespace platform {

// Blocks SIGHUP, SIGINT and SIGTERM, and SIGTSTP and SIGCONT of job
// control, in the calling thread, so that only the window thread's sigwait
// takes them, and ignores SIGPIPE (output to a gone terminal fails with EPIPE
// instead). SIGQUIT and SIGABRT put the terminal's settings back before they
// end the process. Call it in main before any other thread is created: new
// threads inherit the blocked set.
void block_window_signals();

// Whether a thread could be started: the system's text for why not, or
// null when it runs.
struct [[nodiscard]] ThreadStart {
  const char* failure = nullptr;
  explicit operator bool() const { return failure == nullptr; }
};

// Starts the dialog thread, detached: it runs `entry` watched for processor
// exceptions (run_watched), each of which goes to `on_fault`. Its stack is
// the size the process's stack limit gives (`ulimit -s`), so that a limit
// too large for the address space, or an address space too small for the
// stack, fails here.
ThreadStart start_dialog_thread(void (*entry)(), FaultSink on_fault);

// Runs `routine` on a thread made as the dialog thread is and waits for it
// to end: for work that must have the memory left that a run of the dialog
// has, the dialog thread's stack taken.
ThreadStart run_on_thread_like_dialogs(void (*routine)(void* data), void* data);

// Waits for SIGHUP, SIGINT or SIGTERM, then closes the window (after ending
// the interrupted line on a terminal). Meanwhile it stops the process on
// SIGTSTP (Ctrl-Z), putting the terminal's settings back first, and takes
// the window's line editing up again on SIGCONT.
[[noreturn]] void run_window_thread(TextWindow& window);

}  // namespace platform
