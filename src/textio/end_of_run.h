// The one way out of a run. A run ends here in each of its ways: the normal
// stop, the end after a failure (its diagnostic first), the end after a
// processor exception on the dialog thread, and the operator closing the
// window. The exit step closes every file unit, keeping its file; the
// end-of-run prompt shows the exit code, which is also the process's exit
// status. From the diagnostic on, nothing here takes memory from the heap:
// a processor exception inside the allocator may hold its lock for good.
#pragma once

#include "platform/fault_signals.h"
#include "textio/failure.h"
#include "textio/runtime.h"

namespace textio {

// Begins a run on the runtime: every connection and the end of any earlier
// run are forgotten, failures go to end_run_with_diagnostic unless the
// runtime names another sink, and closing the window ends the run
// (window_closed).
void start_run(Runtime runtime);

// The dialog's last step.
[[noreturn]] void normal_stop();

// Runs the exit step, then shows the end-of-run prompt with the exit code and
// waits until the window is closed.
[[noreturn]] void end_run(int exit_code);

// Shows the diagnostic of a failure, then ends the run with exit code 1: the
// failure sink of a run.
[[noreturn]] void end_run_with_diagnostic(const Failure& failure);

// The same for a processor exception on the dialog thread, outside signal
// context: the fault sink of the dialog thread (platform::run_watched).
[[noreturn]] void end_run_after_fault(const platform::Fault& fault);

// The window's close handler, on whichever thread closed the window: ends
// the use of the files (end_file_use), then ends the process, with status 1
// unless the run had already ended. Every file is kept.
[[noreturn]] void window_closed();

}  // namespace textio
