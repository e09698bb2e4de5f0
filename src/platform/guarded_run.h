// Running a routine under a guard: a processor exception (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL) inside it, on the calling thread, comes back to the guard
// instead of ending the process. The stack walk of a traceback runs under
// one, since it reads memory that a broken stack may point anywhere. This
// file holds the one handler the process has for those signals: a fault
// outside a guard goes on to the recorder of fault_signals.h, which sits
// above it and hands its recorder down, so that neither file calls up into
// the other.
#pragma once

namespace platform {

// Takes a processor exception outside a guarded body, in signal context,
// with the arguments of an SA_SIGINFO handler.
using FaultRecorder = void (*)(int signal_number, void* info, void* context);

// The recorder for processor exceptions outside a guarded body.
void record_faults_with(FaultRecorder recorder);

// Installs the handler of the processor exceptions, once for the process.
void install_fault_handler();

// The processor exceptions may have been blocked by whoever started the
// calling thread: they are let through again on it.
void unblock_faults_on_this_thread();

// Runs `body` so that a processor exception inside it, on this thread,
// returns false here instead of being recorded. Returns true when the body
// ran to its end.
bool run_guarded(void (*body)(void* data), void* data);

}  // namespace platform
