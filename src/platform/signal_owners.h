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
    // Every other signal whose default action ends the process, as SIGQUIT:
    // a shell's or a tool's kill must not leave the terminal without echo.
    {SIGUSR1, "terminal_mode.cpp", "ends the process: the terminal's settings put back first"},
    {SIGUSR2, "terminal_mode.cpp", "as SIGUSR1"},
    {SIGALRM, "terminal_mode.cpp", "as SIGUSR1"},
    {SIGVTALRM, "terminal_mode.cpp", "as SIGUSR1"},
    {SIGPROF, "terminal_mode.cpp", "as SIGUSR1"},
    {SIGIO, "terminal_mode.cpp", "as SIGUSR1"},
    {SIGPWR, "terminal_mode.cpp", "as SIGUSR1"},
    {SIGSTKFLT, "terminal_mode.cpp", "as SIGUSR1"},
    {SIGXCPU, "terminal_mode.cpp", "the processor-time limit: as SIGUSR1, the core dumped"},
    {SIGSYS, "terminal_mode.cpp", "a bad system call: as SIGXCPU"},
    {SIGTRAP, "terminal_mode.cpp", "a trap outside a debugger: as SIGXCPU"},
    // The real-time signals, SIGRTMIN to SIGRTMAX (31 of them with glibc on
    // Linux; a row past SIGRTMAX is left out where the C library has fewer).
    {SIGRTMIN + 0, "terminal_mode.cpp", "a real-time signal: as SIGUSR1"},
    {SIGRTMIN + 1, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 2, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 3, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 4, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 5, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 6, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 7, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 8, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 9, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 10, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 11, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 12, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 13, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 14, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 15, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 16, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 17, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 18, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 19, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 20, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 21, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 22, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 23, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 24, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 25, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 26, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 27, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 28, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 29, "terminal_mode.cpp", "as SIGRTMIN"},
    {SIGRTMIN + 30, "terminal_mode.cpp", "as SIGRTMIN (SIGRTMAX with glibc)"},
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
