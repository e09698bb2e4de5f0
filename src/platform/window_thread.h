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

// Starts the dialog thread, detached: it runs `entry` watched for processor
// exceptions (run_watched), each of which goes to `on_fault`.
void start_dialog_thread(void (*entry)(), FaultSink on_fault);

// Waits for SIGHUP, SIGINT or SIGTERM, then closes the window (after ending
// the interrupted line on a terminal). Meanwhile it stops the process on
// SIGTSTP (Ctrl-Z), putting the terminal's settings back first, and takes
// the window's line editing up again on SIGCONT.
[[noreturn]] void run_window_thread(TextWindow& window);

}  // namespace platform
