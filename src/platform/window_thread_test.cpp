#include "platform/window_thread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/environment.h"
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
