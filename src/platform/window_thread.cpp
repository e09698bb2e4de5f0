#include "platform/window_thread.h"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <thread>

#include "platform/terminal_mode.h"

namespace platform {
namespace {

// The signals that close the window, and those of job control: the
// terminal's settings are put back before the process stops and taken up
// again when it goes on.
sigset_t window_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

// Ctrl-Z: the process stops as it would without the window thread, with the
// terminal as the shell left it.
void stop_for_job_control() {
  restore_terminal_settings();
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  // Its default action stops the whole process, here, until SIGCONT.
  raise(SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  // Also when it did not stop (an orphaned process group ignores it); after
  // a stop, SIGCONT comes too, and taking the mode up twice does no harm.
  resume_line_editing_mode();
}

}  // namespace

void block_window_signals() {
  const sigset_t set = window_signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  restore_terminal_on_ending_signals();
}

void start_dialog_thread(void (*entry)(), FaultSink on_fault) {
  std::thread([entry, on_fault] { run_watched(entry, on_fault); }).detach();
}

void run_window_thread(TextWindow& window) {
  const sigset_t set = window_signals();
  // Already blocked when main did its part; blocking again costs nothing.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  int signal_number = 0;
  for (;;) {
    if (sigwait(&set, &signal_number) != 0) continue;
    if (signal_number == SIGTSTP) {
      stop_for_job_control();
    } else if (signal_number == SIGCONT) {
      // Stopped by other means (SIGSTOP, a read in the background).
      resume_line_editing_mode();
    } else {
      break;
    }
  }
  window.end_interrupted_line(signal_number == SIGINT);
  window.notify_closed();
  // Not reached: closing the window does not return. The compiler does not
  // see that through the virtual call.
  std::abort();
}

}  // namespace platform
