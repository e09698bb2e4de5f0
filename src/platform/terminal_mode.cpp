#include "platform/terminal_mode.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <string_view>

#include "platform/signal_owners.h"

namespace platform {
namespace {

// The terminal whose settings are kept (-1: none), and whether it was put
// into the mode. The settings are written before the descriptor is.
std::atomic<int> terminal_fd{-1};
std::atomic<bool> editing{false};
termios kept_settings;
termios editing_settings;
std::atomic<unsigned> resumptions{0};

// A terminal that is not the process's controlling terminal has no
// foreground for it: it may always be set.
bool in_foreground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group < 0 || group == ::getpgrp();
}

// TCSANOW: neither waits for output to drain (a terminal held with Ctrl-S
// would hold the process) nor drops what was typed ahead.
void apply(int fd, const termios& settings) {
  while (::tcsetattr(fd, TCSANOW, &settings) != 0 && errno == EINTR) {
  }
}

void restore_and_end(int signal_number) {
  restore_terminal_settings();
  // The handler was reset on entry: the signal, blocked while the handler
  // runs, ends the process with its default action once the handler returns.
  ::raise(signal_number);
}

}  // namespace

bool enter_line_editing_mode(int fd) {
  termios current;
  if (::tcgetattr(fd, &current) != 0) return false;
  const bool own_settings = (current.c_lflag & (ICANON | ECHO)) == 0;
  if (editing.load() && terminal_fd.load() == fd && own_settings) return true;
  // Settings of the terminal's own, to be kept: the mode was not entered on
  // this terminal yet, or was left (a stop the process did not see coming).
  kept_settings = current;
  terminal_fd = fd;
  editing_settings = current;
  editing_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  editing_settings.c_cc[VMIN] = 1;
  editing_settings.c_cc[VTIME] = 0;
  // Marked before the switch: a signal that lands right after it must find
  // the settings to put back.
  editing = true;
  apply(fd, editing_settings);
  return true;
}

bool in_line_editing_mode() {
  return editing.load();
}

void restore_terminal_settings() {
  const int fd = terminal_fd.load();
  if (fd < 0 || !editing.load() || !in_foreground(fd)) return;
  apply(fd, kept_settings);
}

void restore_terminal_on_ending_signals() {
  struct sigaction action {};
  action.sa_handler = restore_and_end;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const SignalOwner& row : signal_owners) {
    if (std::string_view(row.owner) != "terminal_mode.cpp") continue;
    // A signal the process was started with ignored ends nothing: it stays
    // ignored, as the one who started the process wanted. A row past the
    // last real-time signal of this C library is no signal at all.
    struct sigaction current {};
    if (::sigaction(row.signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    ::sigaction(row.signal, &action, nullptr);
  }
}

void resume_line_editing_mode() {
  const int fd = terminal_fd.load();
  if (fd < 0 || !editing.load() || !in_foreground(fd)) return;
  apply(fd, editing_settings);
  ++resumptions;
}

unsigned line_editing_resumptions() {
  return resumptions.load();
}

}  // namespace platform
