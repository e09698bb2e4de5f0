/*
 * Death tests, each body run in a child process by EXPECT_EXIT, of what
 * meet_resource_limits_with_errors sets up: SIGXFSZ ignored, and a new handler that hands a
 * shortage to the thread's MemoryShortageScope routine, else ends the process with status 1. Exit
 * statuses 2 and 3 mark steps that are never to be reached.
 */
#include "platform/resource_limits.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <new>

namespace platform {
namespace {

TEST(ResourceLimitsDeathTest, FileSizeSignalIsIgnored) {
  EXPECT_EXIT(
      {
        meet_resource_limits_with_errors();
        struct sigaction action {};
        sigaction(SIGXFSZ, nullptr, &action);
        std::exit(action.sa_handler == SIG_IGN ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

// What operator new calls when the heap gives nothing.
void meet_a_shortage() {
  std::get_new_handler()();
}

struct Reported {};

TEST(ResourceLimitsDeathTest, ShortageWithoutRoutineEndsTheProcessWithOneLine) {
  // The regex covers the whole error output: exactly one line, any prefix, then the message.
  EXPECT_EXIT(
      {
        meet_resource_limits_with_errors();
        meet_a_shortage();
      },
      ::testing::ExitedWithCode(1), "^[^\n]*: insufficient virtual memory\n$");
}

TEST(ResourceLimitsDeathTest, ThreadRoutineReportsTheShortageWhileItsScopeLasts) {
  EXPECT_EXIT(
      {
        meet_resource_limits_with_errors();
        {
          const MemoryShortageScope scope([] { throw Reported{}; });
          for (int shortage = 0; shortage < 2; ++shortage) {
            // Twice, to show that the routine stays in place after a first shortage.
            try {
              meet_a_shortage();
              std::exit(2);
            } catch (const Reported&) {
            }
          }
        }
        meet_a_shortage();  // no routine any more
        std::exit(3);
      },
      ::testing::ExitedWithCode(1), "insufficient virtual memory");
}

// The routine meets a shortage itself, so the handler is entered again from inside it; status 1
// shows that this nested shortage ends the process.
TEST(ResourceLimitsDeathTest, ShortageInsideTheRoutineEndsTheProcess) {
  EXPECT_EXIT(
      {
        meet_resource_limits_with_errors();
        const MemoryShortageScope scope(meet_a_shortage);
        meet_a_shortage();
        std::exit(2);
      },
      ::testing::ExitedWithCode(1), "insufficient virtual memory");
}

}  // namespace
}  // namespace platform
