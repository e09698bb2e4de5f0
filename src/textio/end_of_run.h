// The ways a run ends: the normal stop, the end after a diagnostic, and the
// operator closing the window. The exit step disconnects every file unit,
// keeping its file; the end-of-run prompt shows the exit code.
#pragma once

namespace textio {

// The dialog's last step.
[[noreturn]] void normal_stop();

// Runs the exit step, then shows the end-of-run prompt with the exit code and
// waits until the window is closed. The exit code is also the process's
// exit status.
[[noreturn]] void end_run(int exit_code);

// The window's close handler, on whichever thread closed the window: ends
// the use of the files (end_file_use), then ends the process, with status 1
// unless the run had already ended. Every file is kept.
[[noreturn]] void window_closed();

// Forgets that the run ended (a new runtime was installed).
void reset_end_of_run();

}  // namespace textio
