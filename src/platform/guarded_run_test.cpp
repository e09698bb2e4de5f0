/*
 * Checks that run_guarded turns a null write, an integer division by zero or a trap into false,
 * and returns true for a body that ends normally. The nested test faults once under an inner guard
 * and again after it returns, so the restored outer guard must take the second fault.
 */
#include "platform/guarded_run.h"

#include <gtest/gtest.h>

#include <iterator>

namespace platform {
namespace {

// Volatile keeps the compiler from seeing the null or zero value and folding the faulting
// operation away.
int* volatile null_pointer = nullptr;
volatile int zero = 0;
volatile int sink = 0;

// The faults happen where a sanitizer build does not catch them first.
#define FAULTING __attribute__((no_sanitize("address", "undefined")))

void store(void*) {
  sink = 1;
}
FAULTING void write_through_null(void*) {
  *null_pointer = 1;
}
FAULTING void divide_by_zero(void*) {
  sink = sink / zero;
}
void execute_trap(void*) {
  __builtin_trap();
}
FAULTING void fault_inside_and_after_a_guard(void* data) {
  *static_cast<bool*>(data) = run_guarded(write_through_null, nullptr);
  *null_pointer = 2;  // the outer guard's turn
}

TEST(RunGuarded, FaultInTheBodyReturnsFalseAndTheGuardIsThenGone) {
  const struct {
    void (*body)(void*);
    bool completes;
  } cases[] = {
      {store, true},
      {write_through_null, false},
      {divide_by_zero, false},
      {execute_trap, false},
  };
  // The cases run one after another on one thread, so each fault also shows that the previous run
  // left no stale guard armed.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(run_guarded(cases[i].body, nullptr), cases[i].completes) << "case " << i;
  }
}

TEST(RunGuarded, InnerGuardTakesTheFaultAndTheOuterOneStaysArmed) {
  // Starts true so that only the inner run_guarded's false can make the check below pass.
  bool inner_completed = true;
  const bool outer_completed = run_guarded(fault_inside_and_after_a_guard, &inner_completed);
  EXPECT_FALSE(inner_completed);
  EXPECT_FALSE(outer_completed);
}

}  // namespace
}  // namespace platform
