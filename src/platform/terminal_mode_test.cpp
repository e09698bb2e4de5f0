#include "platform/terminal_mode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

// A pseudo-terminal that is not the process's controlling terminal.
struct PseudoTerminal {
  PseudoTerminal() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (terminal >= 0) ::close(terminal);
    if (master >= 0) ::close(master);
  }
  termios settings() const {
    termios now{};
    ::tcgetattr(terminal, &now);
    return now;
  }
  int master = -1;
  int terminal = -1;
};

TEST(TerminalMode, LineEditingOffKeepsSignalsAndComesBackOnEveryWayOut) {
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0);
  const termios before = pty.settings();
  ASSERT_TRUE(before.c_lflag & ICANON);

  ASSERT_TRUE(enter_line_editing_mode(pty.terminal));
  termios editing = pty.settings();
  EXPECT_FALSE(editing.c_lflag & (ICANON | ECHO));
  EXPECT_TRUE(editing.c_lflag & ISIG);
  EXPECT_EQ(editing.c_cc[VMIN], 1);
  EXPECT_EQ(editing.c_cc[VTIME], 0);
  EXPECT_EQ(editing.c_iflag, before.c_iflag);
  EXPECT_EQ(editing.c_oflag, before.c_oflag);

  // A stop puts the settings back, the continuation takes line editing up
  // again.
  const unsigned resumed = line_editing_resumptions();
  restore_terminal_settings();
  EXPECT_EQ(pty.settings().c_lflag, before.c_lflag);
  resume_line_editing_mode();
  EXPECT_EQ(pty.settings().c_lflag, editing.c_lflag);
  EXPECT_EQ(line_editing_resumptions(), resumed + 1);

  // The end of the process.
  restore_terminal_settings();
  EXPECT_EQ(pty.settings().c_lflag, before.c_lflag);
}

TEST(TerminalMode, NoTerminalNoMode) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  EXPECT_FALSE(enter_line_editing_mode(pipe_fds[0]));
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

}  // namespace
}  // namespace platform
