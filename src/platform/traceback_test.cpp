#include "platform/traceback.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fault_signals.h"

namespace platform {
namespace {

StackWalk walked;
WalkOptions walk_options;

[[gnu::noinline]] void walk_here() {
  walk_stack(walk_options, walked);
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

[[gnu::noinline]] void caller_as_outermost() {
  run_as_outermost_routine(entry_of_the_walk);
  asm volatile("");
}

std::string_view file_name(std::string_view path) {
  return path.substr(path.rfind('/') + 1);
}

TEST(WalkStack, StartsAtTheCallerAndEndsAtTheOutermostRoutine) {
  caller_as_outermost();
  const auto frames = walked.frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_FALSE(walked.faulted);
  EXPECT_EQ(frames[0].routine.view(), "walk_here");
  EXPECT_EQ(frames[1].routine.view(), "entry_of_the_walk");
  EXPECT_EQ(file_name(frames[0].source_path), "traceback_test.cpp");
  EXPECT_GT(frames[0].line, 0);
  // The raw addresses of the long form.
  // A routine returns to the instruction after the call in its caller, one
  // byte past the caller's address (which lies inside that call).
  EXPECT_EQ(frames[0].return_address, frames[1].address + 1);
  EXPECT_NE(frames[1].return_address, 0u);  // into the routine beyond the last kept
  EXPECT_LT(frames[0].stack_address, frames[0].frame_address);
  EXPECT_EQ(frames[1].stack_address, frames[0].frame_address);

  // Without an outermost routine the walk goes on to the outermost frame.
  caller_of_the_entry();
  ASSERT_GT(walked.frames().size(), 3u);
  EXPECT_EQ(walked.frames()[2].routine.view(), "caller_of_the_entry");
}

TEST(WalkStack, StartsAtTheFrameOfTheStartAddress) {
  // The return address into caller_of_the_entry, as a failure gives the
  // return address into the routine that raised it.
  caller_of_the_entry();
  const std::uintptr_t into_entry = walked.frames()[1].return_address;
  walk_options.start_address = into_entry;
  caller_of_the_entry();
  walk_options = WalkOptions{};
  ASSERT_FALSE(walked.frames().empty());
  EXPECT_EQ(walked.frames()[0].routine.view(), "caller_of_the_entry");
}

int* volatile null_pointer = nullptr;

__attribute__((no_sanitize("address", "undefined"))) void fault_at_second_frame(
    std::size_t frame_index) {
  if (frame_index == 1) *null_pointer = 1;
}

TEST(WalkStack, FaultDuringTheWalkEndsItWithTheFramesFoundSoFar) {
  walk_options.frame_hook = fault_at_second_frame;
  caller_of_the_entry();
  walk_options = WalkOptions{};
  EXPECT_TRUE(walked.faulted);
  ASSERT_EQ(walked.frames().size(), 2u);
  EXPECT_EQ(walked.frames()[0].routine.view(), "walk_here");
  // The guard is gone with the walk: the next walk is whole.
  caller_of_the_entry();
  EXPECT_FALSE(walked.faulted);
}

// The routine names come from a demangler that takes no memory from the
// heap; they must be what the C++ library's demangler gives, cut to the
// last component without parameters.
TEST(WalkStack, RoutineNamesAsTheCxxLibraryDemanglesThem) {
  struct Case {
    const char* symbol;
    const char* routine;
  };
  const Case cases[] = {
      {"_ZN6textio12_GLOBAL__N_115failing_routineEv", "failing_routine"},
      {"_ZN8platform12_GLOBAL__N_112FaultingFile5writeESt17basic_string_viewIcSt11char_"
       "traitsIcEE",
       "write"},
      {"_ZNKSt8functionIFvvEEclEv", "operator()"},
      {"_ZZN4test4mainEvENKUlvE_clEv", "operator()"},
      {"_ZN6dialog12_GLOBAL__N_112prepare_rowsILm1000EEEvRAT__iRAT__A64_ill",
       "prepare_rows<1000ul>"},
      {"main", "main"},
      {"s", "s"},
  };
  for (const Case& c : cases) {
    RoutineName name;
    name.assign_symbol(c.symbol);
    EXPECT_EQ(name.view(), c.routine) << c.symbol;
  }
}

}  // namespace
}  // namespace platform
