#include "platform/removal_on_signal.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

namespace platform {
namespace {

constexpr int interruptions[] = {SIGHUP, SIGINT, SIGTERM};

// Set aside before any signal may need them: the handler copies nothing and
// allocates nothing.
char removal_path[PATH_MAX];
char removal_note[1024];
std::size_t removal_note_size = 0;
volatile sig_atomic_t armed = 0;
struct sigaction previous_actions[std::size(interruptions)];
bool handled[std::size(interruptions)];
sigset_t mask_before_hold;

sigset_t interruption_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : interruptions) sigaddset(&set, signal_number);
  return set;
}

extern "C" void remove_then_end(int signal_number) {
  if (armed) {
    ::unlink(removal_path);
    (void)!::write(STDERR_FILENO, removal_note, removal_note_size);
  }
  // The signal stays blocked until the handler returns; raised again with
  // its default action, it then ends the process.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  ::raise(signal_number);
}

}  // namespace

InterruptionsHeld::InterruptionsHeld() {
  const sigset_t set = interruption_set();
  ::sigprocmask(SIG_BLOCK, &set, &mask_before_hold);
}

InterruptionsHeld::~InterruptionsHeld() {
  ::sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

bool arm_removal_on_interruption(std::string_view path, std::string_view note) {
  if (path.size() >= sizeof removal_path || note.size() > sizeof removal_note) return false;
  std::memcpy(removal_path, path.data(), path.size());
  removal_path[path.size()] = '\0';
  std::memcpy(removal_note, note.data(), note.size());
  removal_note_size = note.size();
  struct sigaction action {};
  action.sa_handler = remove_then_end;
  // One interruption at a time: a second one waits for the first to end
  // the process.
  action.sa_mask = interruption_set();
  for (std::size_t i = 0; i < std::size(interruptions); ++i) {
    ::sigaction(interruptions[i], nullptr, &previous_actions[i]);
    handled[i] = previous_actions[i].sa_handler != SIG_IGN;
    if (handled[i]) ::sigaction(interruptions[i], &action, nullptr);
  }
  armed = 1;
  return true;
}

void disarm_removal_on_interruption() {
  armed = 0;
  for (std::size_t i = 0; i < std::size(interruptions); ++i) {
    if (handled[i]) ::sigaction(interruptions[i], &previous_actions[i], nullptr);
    handled[i] = false;
  }
}

}  // namespace platform
