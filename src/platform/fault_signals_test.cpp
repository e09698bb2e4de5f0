#include "platform/fault_signals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <thread>

namespace platform {
namespace {

int* volatile null_pointer = nullptr;

// The faults happen where a sanitizer build does not catch them first.
#define FAULTING __attribute__((no_sanitize("address", "undefined")))

// What the sink saw of a fault on the watched thread.
struct Landed {
  Fault fault;
  bool on_alternate_stack = true;
  bool handler_context = true;
};
Landed landed;

[[gnu::noinline]] FAULTING void faulting_routine() {
  *null_pointer = 3;
  asm volatile("");
}

[[gnu::noinline]] void watched_routine() {
  faulting_routine();
  asm volatile("");
}

// Leaves by an exception, as a sink may only in a test: the thread's
// landing point lies below, in run_watched.
struct LeftTheSink {};

void record_landing(const Fault& fault) {
  landed.fault = fault;
  stack_t stack{};
  ::sigaltstack(nullptr, &stack);
  landed.on_alternate_stack = (stack.ss_flags & SS_ONSTACK) != 0;
  // Outside the handler the fault's signal is no longer blocked, whatever
  // the handler's flags.
  sigset_t blocked;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  landed.handler_context = sigismember(&blocked, SIGSEGV) == 1;
  throw LeftTheSink{};
}

TEST(RunWatched, AFaultReachesTheSinkOutsideTheHandlerWithItsFrames) {
  std::thread watched([] {
    try {
      run_watched(watched_routine, record_landing);
      ADD_FAILURE() << "the routine did not fault";
    } catch (const LeftTheSink&) {
    }
  });
  watched.join();
  EXPECT_FALSE(landed.on_alternate_stack);
  EXPECT_FALSE(landed.handler_context);
  EXPECT_EQ(landed.fault.kind, FaultKind::access_violation);
  EXPECT_STREQ(landed.fault.signal_name, "SIGSEGV");
  EXPECT_EQ(landed.fault.address, 0u);
  // The frames from the faulting instruction out to the outermost routine:
  // the faulting routine first, the routine run_watched was given last.
  const CapturedStack& stack = landed.fault.stack;
  ASSERT_GE(stack.kept, 2u);
  EXPECT_FALSE(stack.faulted);
  EXPECT_EQ(stack.frames[0].lookup_pc, landed.fault.pc);
  StackWalk walk;
  look_up_frames(stack, WalkOptions{}, walk);

  ASSERT_GE(walk.frames().size(), 2u);
  EXPECT_EQ(walk.frames().front().routine.view(), "faulting_routine");
  EXPECT_EQ(walk.frames().back().routine.view(), "watched_routine");
}

#if defined(__x86_64__)
// Faults with unwind information that sends the unwinder to an address it
// cannot read: the handler's capture of the frames faults in turn.
[[gnu::noinline]] void fault_with_broken_unwind_information() {
  asm volatile(
      ".cfi_remember_state\n"
      "movq $16, %%rbx\n"
      ".cfi_def_cfa %%rbx, 16\n"
      "movq $0, 0\n"
      ".cfi_restore_state\n" ::
          : "rbx", "memory");
}

TEST(RunWatched, AFaultWhileTheFramesAreCapturedEndsTheCaptureNotTheThread) {
  landed = Landed{};
  std::thread watched([] {
    try {
      run_watched(fault_with_broken_unwind_information, record_landing);
    } catch (const LeftTheSink&) {
    }
  });
  watched.join();
  EXPECT_FALSE(landed.handler_context);
  EXPECT_EQ(landed.fault.kind, FaultKind::access_violation);
  const CapturedStack& stack = landed.fault.stack;
  EXPECT_TRUE(stack.faulted);
  ASSERT_EQ(stack.kept, 1u);
  EXPECT_EQ(stack.frames[0].lookup_pc, landed.fault.pc);
}
#endif

TEST(Segments, AddressWidthOfThisProcess) {
  EXPECT_EQ(segments().address_bits, static_cast<int>(sizeof(void*) * 8));
}

}  // namespace
}  // namespace platform
