#include "platform/window_thread.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/environment.h"
#include "platform/terminal_mode.h"
#include "platform/terminal_window.h"
#include "platform/test_terminal.h"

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

// Starts the window thread in a child process with its window on the
// pseudo-terminal, in the line editing mode. The child has a process group
// of its own whose parent is in the same session, so that SIGTSTP stops it.
// Closing the window ends it with status 7.
pid_t start_on_terminal(const PseudoTerminal& pty) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::setpgid(0, 0);
  const rlimit no_core_file{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core_file);
  block_window_signals();
  FakeEnvironment env;
  TerminalWindow window(pty.terminal, pty.terminal, env, "UTF-8");
  closing_window = &window;
  window.set_close_handler([] { closing_window->close(7); });
  if (!enter_line_editing_mode(pty.terminal)) ::_exit(98);
  run_window_thread(window);
}

// Waits (at most 10 s) until the terminal's line editing is as wanted.
bool wait_for_line_editing(const PseudoTerminal& pty, bool on) {
  for (int i = 0; i < 1000 && pty.edits_lines() != on; ++i) ::usleep(10'000);
  return pty.edits_lines() == on;
}

// Ctrl-Z: the process stops with the terminal as it was, takes its own
// mode up again when it goes on, and puts the terminal back when it ends.
TEST(WindowThread, JobControlStopsWithTheTerminalsOwnSettings) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  ASSERT_TRUE(pty.edits_lines());
  const pid_t child = start_on_terminal(pty);
  ASSERT_GT(child, 0);
  EXPECT_TRUE(wait_for_line_editing(pty, false));
  ::kill(child, SIGTSTP);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  EXPECT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP);
  EXPECT_TRUE(pty.edits_lines());
  ::kill(child, SIGCONT);
  EXPECT_TRUE(wait_for_line_editing(pty, false));
  ::kill(child, SIGTERM);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
  EXPECT_TRUE(pty.edits_lines());
}

// Ctrl-\ and abort end the process by their signal as before, the terminal
// put back first.
TEST(WindowThread, QuitAndAbortPutTheTerminalBack) {
  for (const int signal_number : {SIGQUIT, SIGABRT}) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    const pid_t child = start_on_terminal(pty);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(wait_for_line_editing(pty, false));
    ::kill(child, signal_number);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_TRUE(pty.edits_lines()) << signal_number;
  }
}

// Every other signal whose default action ends the process does the same:
// the terminal is put back first, then the signal ends the process (the
// core dumped for those that dump one). Real-time signals included.
TEST(WindowThread, EveryEndingSignalPutsTheTerminalBack) {
  std::vector<int> signals = {SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF, SIGIO,
                              SIGPWR,  SIGSTKFLT, SIGXCPU, SIGSYS,    SIGTRAP};
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    signals.push_back(signal_number);
  }
  for (const int signal_number : signals) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    const pid_t child = start_on_terminal(pty);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(wait_for_line_editing(pty, false)) << signal_number;
    ::kill(child, signal_number);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_TRUE(pty.edits_lines()) << signal_number;
  }
}

TEST(WindowThread, RoutineRunsOnAThreadOfItsOwn) {
  pthread_t caller = pthread_self();
  struct Seen {
    pthread_t caller;
    bool other_thread = false;
  } seen{caller};
  const ThreadStart started = run_on_thread_like_dialogs(
      [](void* data) {
        Seen& s = *static_cast<Seen*>(data);
        s.other_thread = !pthread_equal(pthread_self(), s.caller);
      },
      &seen);
  EXPECT_TRUE(started);
  EXPECT_TRUE(seen.other_thread);
}

// A thread whose stack the address space cannot hold is not started: the
// system's text says why. In a child process, whose default stack size is
// its own.
TEST(WindowThreadDeathTest, ThreadThatCannotBeHadGivesTheSystemsText) {
  EXPECT_EXIT(
      {
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, std::size_t{1} << 46);
        pthread_setattr_default_np(&huge);
        const ThreadStart started =
            run_on_thread_like_dialogs([](void*) { std::exit(3); }, nullptr);
        if (started) std::exit(2);
        std::fprintf(stderr, "%s\n", started.failure);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "Resource temporarily unavailable|Cannot allocate memory");
}

}  // namespace
}  // namespace platform
