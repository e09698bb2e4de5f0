#include "platform/window_thread.h"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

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
  while (sigwait(&set, &signal_number) != 0) {
  }
  window.end_interrupted_line();
  window.notify_closed();
  // Not reached: closing the window does not return. The compiler does not
  // see that through the virtual call.
  std::abort();
}

}  // namespace platform
