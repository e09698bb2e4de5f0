#include "platform/window_thread.h"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <thread>

namespace platform {
namespace {

sigset_t window_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void block_window_signals() {
  const sigset_t set = window_signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void start_dialog_thread(void (*entry)(), FaultSink on_fault) {
  std::thread([entry, on_fault] { run_watched(entry, on_fault); }).detach();
}

void run_window_thread(TextWindow& window) {
  const sigset_t set = window_signals();
  // Already blocked when main did its part; blocking again costs nothing.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  int signal_number = 0;
  while (sigwait(&set, &signal_number) != 0) {
  }
  window.end_interrupted_line();
  window.notify_closed();
  // Not reached: closing the window does not return. The compiler does not
  // see that through the virtual call.
  std::abort();
}

}  // namespace platform
