#include "platform/traceback.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fault_signals.h"

namespace platform {
namespace {

StackWalk walked;

[[gnu::noinline]] void walk_here() {
  walked = walk_stack({});
  asm volatile("");  // keeps the call from becoming a jump
}

[[gnu::noinline]] void entry_of_the_walk() {
  walk_here();
  asm volatile("");
}

[[gnu::noinline]] void caller_of_the_entry() {
  entry_of_the_walk();
  asm volatile("");
}

TEST(WalkStack, StartsAtTheCallerAndEndsAtTheEntryRoutine) {
  set_stack_entry_routine(entry_of_the_walk);
  caller_of_the_entry();
  set_stack_entry_routine(nullptr);
  ASSERT_EQ(walked.frames.size(), 2u);
  EXPECT_FALSE(walked.faulted);
  EXPECT_EQ(walked.frames[0].routine, "walk_here");
  EXPECT_EQ(walked.frames[1].routine, "entry_of_the_walk");
  EXPECT_EQ(walked.frames[0].source_path.substr(walked.frames[0].source_path.rfind('/') + 1),
            "traceback_test.cpp");
  EXPECT_GT(walked.frames[0].line, 0);
  // The raw addresses of the long form.
  EXPECT_NE(walked.frames[0].return_address, 0u);
  EXPECT_LT(walked.frames[0].stack_address, walked.frames[0].frame_address);
  EXPECT_EQ(walked.frames[1].stack_address, walked.frames[0].frame_address);

  // Without an entry routine the walk goes on to the outermost frame.
  caller_of_the_entry();
  ASSERT_GT(walked.frames.size(), 3u);
  EXPECT_EQ(walked.frames[2].routine, "caller_of_the_entry");
}

int* volatile null_pointer = nullptr;

__attribute__((no_sanitize("address", "undefined"))) void fault_at_second_frame(
    std::size_t frame_index) {
  if (frame_index == 1) *null_pointer = 1;
}

[[gnu::noinline]] void handled_elsewhere(const Fault&) {}

TEST(WalkStack, FaultDuringTheWalkEndsItWithTheFramesFoundSoFar) {
  watch_faults_on_this_thread(handled_elsewhere);
  set_walk_hook(fault_at_second_frame);
  caller_of_the_entry();
  set_walk_hook(nullptr);
  EXPECT_TRUE(walked.faulted);
  ASSERT_EQ(walked.frames.size(), 2u);
  EXPECT_EQ(walked.frames[0].routine, "walk_here");
  // The guard is gone with the walk: the next walk is whole.
  caller_of_the_entry();
  EXPECT_FALSE(walked.faulted);
}

}  // namespace
}  // namespace platform
