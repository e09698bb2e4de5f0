/*
 * Tests the line editing mode on a pseudo-terminal. Entering the mode clears canonical input and
 * echo but keeps signals and the input and output flags. A restore then resume cycle switches the
 * local flags back and forth and counts one resumption. A pipe is refused the mode.
 */
#include "platform/terminal_mode.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include "platform/test_terminal.h"

namespace platform {
namespace {

termios settings_of(const PseudoTerminal& pty) {
  termios now{};
  ::tcgetattr(pty.terminal, &now);
  return now;
}

TEST(TerminalMode, LineEditingOffKeepsSignalsAndComesBackOnEveryWayOut) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const termios before = settings_of(pty);
  // The pseudo-terminal must start canonical, or the later comparisons with its original flags
  // would prove nothing.
  ASSERT_TRUE(before.c_lflag & ICANON);

  ASSERT_TRUE(enter_line_editing_mode(pty.terminal));
  termios editing = settings_of(pty);
  EXPECT_FALSE(editing.c_lflag & (ICANON | ECHO));
  // ISIG stays set, so Ctrl-C and Ctrl-Z still send signals in the mode.
  EXPECT_TRUE(editing.c_lflag & ISIG);
  EXPECT_EQ(editing.c_cc[VMIN], 1);
  EXPECT_EQ(editing.c_cc[VTIME], 0);
  EXPECT_EQ(editing.c_iflag, before.c_iflag);
  EXPECT_EQ(editing.c_oflag, before.c_oflag);

  // A stop puts the settings back, the continuation takes line editing up
  // again.
  const unsigned resumed = line_editing_resumptions();
  restore_terminal_settings();
  EXPECT_EQ(settings_of(pty).c_lflag, before.c_lflag);
  resume_line_editing_mode();
  EXPECT_EQ(settings_of(pty).c_lflag, editing.c_lflag);
  EXPECT_EQ(line_editing_resumptions(), resumed + 1);

  // The end of the process.
  restore_terminal_settings();
  EXPECT_EQ(settings_of(pty).c_lflag, before.c_lflag);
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
