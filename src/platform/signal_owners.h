// Which file of this layer sets what a signal does (its handler, or whether
// it is ignored or blocked), and why. One file owns each signal in each kind
// of run, so that two handlers never fight over one signal; a file that sets
// a signal it has no row for fails the test tests/signal_owners.sh, which
// reads this table. A signal that one more file should take is one more row
// here: terminal_mode.cpp installs its handler for every row it owns.
#pragma once

#include <signal.h>

namespace platform {

struct SignalOwner {
  int signal;
  const char* owner;  // the file, in src/platform/
  const char* why;
};

// Not constexpr: the real-time signals (SIGRTMIN + n) are numbers the C
// library decides at run time.
inline const SignalOwner signal_owners[] = {
    {SIGSEGV, "guarded_run.cpp",
     "processor exceptions: back to a guarded stack walk's guard, "
     "else recorded for the diagnostic (fault_signals.cpp)"},
    {SIGBUS, "guarded_run.cpp", "a processor exception, as SIGSEGV"},
    {SIGFPE, "guarded_run.cpp", "a processor exception, as SIGSEGV"},
    {SIGILL, "guarded_run.cpp", "a processor exception, as SIGSEGV"},
    {SIGQUIT, "terminal_mode.cpp",
     "Ctrl-\\: the terminal's settings put back, then the "
     "signal ends the process as it would have"},
    {SIGABRT, "terminal_mode.cpp", "an abort: the terminal's settings put back, as SIGQUIT"},
    {SIGHUP, "window_thread.cpp",
     "the dialog: blocked in every thread, taken by the window "
     "thread, which ends the input line and closes the window"},
    {SIGINT, "window_thread.cpp", "Ctrl-C in the dialog, as SIGHUP"},
    {SIGTERM, "window_thread.cpp", "the dialog, as SIGHUP"},
    {SIGTSTP, "window_thread.cpp",
     "Ctrl-Z: the window thread puts the terminal's settings "
     "back before the process stops"},
    {SIGCONT, "window_thread.cpp", "after a stop: the window thread takes line editing up again"},
    {SIGPIPE, "window_thread.cpp",
     "ignored: output to a gone terminal fails with EPIPE "
     "instead of ending the run"},
    {SIGHUP, "removal_on_signal.cpp",
     "--merge and --plot while they write: the temporary "
     "file removed, then the signal ends the process"},
    {SIGINT, "removal_on_signal.cpp", "--merge and --plot while they write, as SIGHUP"},
    {SIGTERM, "removal_on_signal.cpp", "--merge and --plot while they write, as SIGHUP"},
    {SIGXFSZ, "resource_limits.cpp",
     "ignored: a write over the file-size limit is a write "
     "error like a full disk"},
};

}  // namespace platform
