#include "platform/window_thread.h"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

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

// What the dialog thread runs; it is started once.
struct DialogEntry {
  void (*entry)();
  FaultSink on_fault;
} dialog_entry;

void* run_dialog(void*) {
  run_watched(dialog_entry.entry, dialog_entry.on_fault);
  return nullptr;
}

struct Routine {
  void (*routine)(void* data);
  void* data;
};

void* run_routine(void* routine) {
  const Routine& r = *static_cast<const Routine*>(routine);
  r.routine(r.data);
  return nullptr;
}

// A thread of the default attributes: the stack size is the stack limit's.
// No exception and no memory from the heap: a thread that cannot be had for
// lack of memory is told as such.
ThreadStart start_thread(void* (*body)(void*), void* data, pthread_t& thread) {
  const int error = pthread_create(&thread, nullptr, body, data);
  if (error != 0) return ThreadStart{std::strerror(error)};
  return ThreadStart{};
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

ThreadStart start_dialog_thread(void (*entry)(), FaultSink on_fault) {
  dialog_entry = {entry, on_fault};
  pthread_t thread;
  const ThreadStart started = start_thread(run_dialog, nullptr, thread);
  if (started) pthread_detach(thread);
  return started;
}

ThreadStart run_on_thread_like_dialogs(void (*routine)(void* data), void* data) {
  Routine r{routine, data};
  pthread_t thread;
  const ThreadStart started = start_thread(run_routine, &r, thread);
  if (started) pthread_join(thread, nullptr);
  return started;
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
