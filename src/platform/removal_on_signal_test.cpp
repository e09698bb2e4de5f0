/*
 * Death tests for the Linux interruption handling, each run once for SIGINT, SIGTERM and SIGHUP. A
 * child process arms removal and raises the signal, and the parent then checks how the child ended
 * and whether the fixture's file is still there. Arming happens inside an InterruptionsHeld, as
 * the header requires.
 */
#include "platform/removal_on_signal.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A file made by the test process; the death tests' children remove it or
// not.
class RemovalOnSignalDeathTest : public testing::TestWithParam<int> {
 protected:
  RemovalOnSignalDeathTest()
      : path_(fs::temp_directory_path() / ("mapmerge-removal-" + std::to_string(::getpid()))) {
    std::ofstream(path_) << "half";
  }
  ~RemovalOnSignalDeathTest() override { fs::remove(path_); }

  void arm() {
    InterruptionsHeld held;
    // Exit code 9 marks a path or note too long to arm; it is not the ending any test expects, so
    // the test fails.
    if (!arm_removal_on_interruption(path_.string(), "interrupted: removed\n")) ::_exit(9);
  }

  fs::path path_;
};

TEST_P(RemovalOnSignalDeathTest, ArmedSignalRemovesTheFileThenEndsTheProcessByIt) {
  const int signal_number = GetParam();
  EXPECT_EXIT(
      {
        arm();
        ::raise(signal_number);
        ::_exit(0);
      },
      testing::KilledBySignal(signal_number), "^interrupted: removed\n$");
  // Checked in the parent after the child has died: the child's handler unlinked the file on the
  // shared file system.
  EXPECT_FALSE(fs::exists(path_));
}

TEST_P(RemovalOnSignalDeathTest, DisarmedSignalLeavesTheFile) {
  const int signal_number = GetParam();
  EXPECT_EXIT(
      {
        arm();
        {
          InterruptionsHeld held;
          disarm_removal_on_interruption();
        }
        ::raise(signal_number);
        ::_exit(0);
      },
      testing::KilledBySignal(signal_number), "^$");
  EXPECT_TRUE(fs::exists(path_));
}

// A signal held back waits for the end of the hold, then removes the file.
TEST_P(RemovalOnSignalDeathTest, HeldSignalWaitsForTheEndOfTheHold) {
  const int signal_number = GetParam();
  EXPECT_EXIT(
      {
        {
          InterruptionsHeld held;
          if (!arm_removal_on_interruption(path_.string(), "")) ::_exit(9);
          ::raise(signal_number);
          if (!fs::exists(path_)) ::_exit(1);
        }
        ::_exit(0);
      },
      testing::KilledBySignal(signal_number), "");
  EXPECT_FALSE(fs::exists(path_));
}

// A signal the process ignores (SIGHUP under nohup) is not taken up.
TEST_P(RemovalOnSignalDeathTest, IgnoredSignalStaysIgnored) {
  const int signal_number = GetParam();
  EXPECT_EXIT(
      {
        ::signal(signal_number, SIG_IGN);
        arm();
        ::raise(signal_number);
        ::_exit(3);
      },
      testing::ExitedWithCode(3), "");
  EXPECT_TRUE(fs::exists(path_));
}

INSTANTIATE_TEST_SUITE_P(Interruptions, RemovalOnSignalDeathTest,
                         testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           // sigabbrev_np gives the name without "SIG", so the instances are named
                           // INT, TERM and HUP.
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace platform
