// A test-only program for the Windows build: it starts like mapmerge and then
// faults on purpose in the way its argument names, while a merged file is
// being written, so that tests/windows/windows_cases.sh can see a processor
// exception become a diagnostic (150 to 155) with its traceback.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "datafiles/merged_file.h"
#include "platform/environment.h"
#include "platform/host_file_system.h"
#include "platform/host_window.h"
#include "platform/messages.h"
#include "platform/window_thread.h"
#include "textio/end_of_run.h"
#include "textio/free_writer.h"
#include "textio/startup_checks.h"
#include "textio/units.h"

namespace {

std::string_view mode;
volatile int zero = 0;
int* volatile nowhere = nullptr;

// Deeper and deeper, for as long as `zero` stays 0 (always). Each frame is
// smaller than a page, so that the overflow comes in this routine rather
// than in the stack probe a larger frame calls first.
[[gnu::noinline]] int recurse(int depth) {
  volatile char room[1024];
  room[0] = static_cast<char>(depth);
  if (zero != 0) return room[0];
  return recurse(depth + 1) + room[0];
}

[[gnu::noinline]] void fault() {
  if (mode == "access-violation") *nowhere = 1;
  if (mode == "divide-by-zero") {
    // The division itself, which the compiler may not drop.
    int quotient = 1;
    int divisor = zero;
    asm volatile("cltd; idivl %1" : "+a"(quotient) : "r"(divisor) : "edx");
    std::printf("%d", quotient);
  }
  if (mode == "illegal-instruction") __builtin_trap();
  if (mode == "stack-overflow") std::printf("%d", recurse(0));
  // The dialog thread ended from outside, as Wine ends a thread it cannot
  // deliver an exception to.
  if (mode == "thread-ended") ::ExitThread(3);
}

[[gnu::noinline]] void run_fault_thread() {
  textio::run_startup_checks();
  textio::connect_unit(datafiles::merged_unit, "d:\\data\\map\\fault.txt",
                       textio::Status::text("unknown"));
  datafiles::write_record_count(2);
  fault();
  textio::normal_stop();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: fault_program MODE (access-violation, divide-by-zero, "
                 "illegal-instruction, stack-overflow, thread-ended)\n");
    return 2;
  }
  mode = argv[1];
  static platform::HostEnvironment environment;
  platform::start_messages(environment, "locale");
  static platform::HostFileSystem files(environment);
  platform::block_window_signals();
  platform::TextWindow& window = platform::host_window(environment);
  textio::start_run({&window, &files, &environment, "fault_program"});
  if (!platform::start_dialog_thread(run_fault_thread, textio::end_run_after_fault)) return 1;
  platform::run_window_thread(window);
}
