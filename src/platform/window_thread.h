// The window thread: it waits for the signals that close the window.
#pragma once

#include "platform/text_window.h"

namespace platform {

// Blocks SIGHUP, SIGINT and SIGTERM in the calling thread, so that only the
// window thread's sigwait takes them, and ignores SIGPIPE (output to a gone
// terminal fails with EPIPE instead). Call it in main before any other thread
// is created: new threads inherit the blocked set.
void block_window_signals();

// Starts the dialog thread, detached, running entry. Both threads allocate
// from the one heap that start-up began: a heap of its own for the dialog
// thread would cost a reservation and fresh pages for a few kilobytes.
void start_dialog_thread(void (*entry)());

// Waits for SIGHUP, SIGINT or SIGTERM, then closes the window. On a terminal
// a line feed comes first, so that the shell's prompt starts on a line of
// its own after the echoed ^C.
[[noreturn]] void run_window_thread(TextWindow& window);

}  // namespace platform
