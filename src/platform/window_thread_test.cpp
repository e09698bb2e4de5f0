#include "platform/window_thread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "platform/environment.h"
#include "platform/terminal_mode.h"
#include "platform/terminal_window.h"

namespace platform {
namespace {

TerminalWindow* closing_window = nullptr;

// Runs the window thread in a child process, sends the child `signal_number`
// and returns the child's exit status (-1 when it did not exit normally).
// With `install_handler`, closing ends the process with status 7 through the
// window's close(); without one, the window's own default applies.
int exit_status_after_signal(int signal_number, bool install_handler) {
  const pid_t child = ::fork();
  if (child == 0) {
    block_window_signals();
    const int null_fd = ::open("/dev/null", O_RDWR);
    FakeEnvironment env;
    TerminalWindow window(null_fd, null_fd, env, "UTF-8");
    closing_window = &window;
    if (install_handler) window.set_close_handler([] { closing_window->close(7); });
    std::thread window_thread([&window] { run_window_thread(window); });
    ::kill(::getpid(), signal_number);
    window_thread.join();
    ::_exit(99);  // not reached: closing the window ends the process
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WindowThread, EachSignalClosesTheWindowThroughTheHandler) {
  for (int signal_number : {SIGHUP, SIGINT, SIGTERM}) {
    EXPECT_EQ(exit_status_after_signal(signal_number, true), 7) << signal_number;
  }
}

TEST(WindowThread, WithoutHandlerClosingEndsWithStatusOne) {
  EXPECT_EQ(exit_status_after_signal(SIGTERM, false), 1);
}

// Whether the terminal does its own line editing now.
bool edits_lines(int terminal) {
  termios settings{};
  ::tcgetattr(terminal, &settings);
  return (settings.c_lflag & ICANON) != 0;
}

// Waits (at most 10 s) until the terminal's line editing is as wanted.
bool wait_for_line_editing(int terminal, bool on) {
  for (int i = 0; i < 1000 && edits_lines(terminal) != on; ++i) ::usleep(10'000);
  return edits_lines(terminal) == on;
}

// Ctrl-Z: the process stops with the terminal as it was, takes its own
// mode up again when it goes on, and puts the terminal back when it ends.
TEST(WindowThread, JobControlStopsWithTheTerminalsOwnSettings) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_TRUE(edits_lines(terminal));
  const pid_t child = ::fork();
  if (child == 0) {
    // A process group of its own, its parent in the same session: SIGTSTP
    // stops it.
    ::setpgid(0, 0);
    block_window_signals();
    FakeEnvironment env;
    TerminalWindow window(terminal, terminal, env, "UTF-8");
    closing_window = &window;
    window.set_close_handler([] { closing_window->close(7); });
    if (!enter_line_editing_mode(terminal)) ::_exit(98);
    run_window_thread(window);
  }
  ASSERT_GT(child, 0);
  EXPECT_TRUE(wait_for_line_editing(terminal, false));
  ::kill(child, SIGTSTP);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  EXPECT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP);
  EXPECT_TRUE(edits_lines(terminal));
  ::kill(child, SIGCONT);
  EXPECT_TRUE(wait_for_line_editing(terminal, false));
  ::kill(child, SIGTERM);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
  EXPECT_TRUE(edits_lines(terminal));
  ::close(terminal);
  ::close(master);
}

}  // namespace
}  // namespace platform
