// A pseudo-terminal for the tests of the window on a terminal. Its terminal
// side is not the process's controlling terminal, so a test may change its
// settings whatever the process's place in job control.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace platform {

struct PseudoTerminal {
  PseudoTerminal() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (terminal >= 0) ::fcntl(master, F_SETFL, O_NONBLOCK);
  }
  ~PseudoTerminal() {
    if (terminal >= 0) ::close(terminal);
    if (master >= 0) ::close(master);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return terminal >= 0; }

  // Whether the terminal does its own line editing now.
  bool edits_lines() const {
    termios settings{};
    ::tcgetattr(terminal, &settings);
    return (settings.c_lflag & ICANON) != 0;
  }

  // Keys typed at the terminal.
  bool type(std::string_view keys) const {
    return ::write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }

  // Everything the terminal has shown since the last call.
  std::string shown() const {
    std::string bytes;
    char chunk[256];
    ssize_t count;
    while ((count = ::read(master, chunk, sizeof chunk)) > 0) {
      bytes.append(chunk, static_cast<std::size_t>(count));
    }
    return bytes;
  }

  int master = -1;
  int terminal = -1;
};

}  // namespace platform
