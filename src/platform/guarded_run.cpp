#include "platform/guarded_run.h"

#include <setjmp.h>
#include <signal.h>

#include <atomic>

namespace platform {
namespace {

constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

std::atomic<FaultRecorder> installed_recorder{nullptr};

// The guard of run_guarded on this thread; null when none is armed.
thread_local sigjmp_buf* armed_guard = nullptr;

void on_fault(int signal_number, siginfo_t* info, void* context) {
  // A fault inside a guarded body returns to its guard.
  if (sigjmp_buf* guard = armed_guard) {
    armed_guard = nullptr;
    siglongjmp(*guard, 1);
  }
  if (FaultRecorder record = installed_recorder.load()) {
    record(signal_number, info, context);
    return;
  }
  // Nobody records faults in this program: the signal's own action, which
  // ends the process when the faulting instruction runs again.
  ::signal(signal_number, SIG_DFL);
}

}  // namespace

void record_faults_with(FaultRecorder recorder) {
  installed_recorder = recorder;
}

void install_fault_handler() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_sigaction = on_fault;
  sigemptyset(&action.sa_mask);
  // SA_ONSTACK: a stack overflow leaves the alternate stack the only one
  // there is. SA_NODEFER: a fault inside the recorder (while it captures the
  // frames) reaches it again, which then ends the capture.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  for (int signal_number : fault_signals) sigaction(signal_number, &action, nullptr);
}

void unblock_faults_on_this_thread() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : fault_signals) sigaddset(&set, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool run_guarded(void (*body)(void* data), void* data) {
  install_fault_handler();
  sigjmp_buf guard;
  sigjmp_buf* const outer = armed_guard;
  if (sigsetjmp(guard, 1) != 0) {
    armed_guard = outer;
    return false;
  }
  armed_guard = &guard;
  body(data);
  armed_guard = outer;
  return true;
}

}  // namespace platform
