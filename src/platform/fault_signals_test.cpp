#include "platform/fault_signals.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

[[gnu::noinline]] void never_called(const Fault&) {}

int* volatile null_pointer = nullptr;
volatile int zero = 0;
volatile int sink = 0;

TEST(RunGuarded, FaultInTheBodyReturnsFalseAndTheGuardIsThenGone) {
  watch_faults_on_this_thread(never_called);
  const struct {
    void (*body)(void*);
    bool completes;
  } cases[] = {
      {[](void*) { sink = 1; }, true},
      {[](void*) { *null_pointer = 1; }, false},
      {[](void*) { sink = sink / zero; }, false},
      {[](void*) { __builtin_trap(); }, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(run_guarded(cases[i].body, nullptr), cases[i].completes) << "case " << i;
  }
  EXPECT_FALSE(fault_being_handled());
}

TEST(RunGuarded, InnerGuardTakesTheFaultAndTheOuterOneStaysArmed) {
  watch_faults_on_this_thread(never_called);
  bool inner_completed = true;
  const bool outer_completed = run_guarded(
      [](void* data) {
        *static_cast<bool*>(data) = run_guarded([](void*) { *null_pointer = 1; }, nullptr);
        *null_pointer = 2;  // the outer guard's turn
      },
      &inner_completed);
  EXPECT_FALSE(inner_completed);
  EXPECT_FALSE(outer_completed);
}

TEST(Segments, AddressWidthOfThisProcess) {
  EXPECT_EQ(segments().address_bits, static_cast<int>(sizeof(void*) * 8));
}

}  // namespace
}  // namespace platform
