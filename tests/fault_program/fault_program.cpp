// A test-only program that starts like mapmerge (window thread, runtime,
// dialog thread watched for processor exceptions), writes part of a merged
// file through unit 8 and then faults on purpose in the way its argument
// names. The end-to-end tests run it to see what the operator would see.
#include <fenv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "datafiles/merged_file.h"
#include "platform/environment.h"
#include "platform/host_file_system.h"
#include "platform/terminal_window.h"
#include "platform/traceback.h"
#include "platform/window_thread.h"
#include "textio/diagnostics.h"
#include "textio/end_of_run.h"
#include "textio/runtime.h"
#include "textio/units.h"

namespace {

// The faults are made where neither the optimiser nor a sanitizer can see
// them coming: through volatile values, in routines of their own.
#define FAULTING [[gnu::noinline]] __attribute__((no_sanitize("address", "undefined")))

int* volatile null_pointer = nullptr;
volatile int zero = 0;
volatile double zero_point_zero = 0.0;
volatile int recursion_stop = -1;
// Results are kept here, so that no computation is dropped as unused.
volatile double result_sink = 0.0;

FAULTING void write_through_null() {
  *null_pointer = 1;
}

FAULTING int recurse_without_end(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == recursion_stop) return 0;
  return recurse_without_end(depth + 1) + frame[0];
}

FAULTING int divide_by_zero(int value) {
  return value / zero;
}

FAULTING double divide_float_by_zero(double value) {
  feenableexcept(FE_DIVBYZERO);
  return value / zero_point_zero;
}

FAULTING void execute_trap() {
  __builtin_trap();
}

// A mapping of an empty file: its first page lies past the file's end.
FAULTING int touch_past_end_of_file() {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return 0;
  void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, ::fileno(file), 0);
  if (page == MAP_FAILED) return 0;
  return *static_cast<volatile int*>(page);
}

FAULTING void fault_on_other_thread() {
  std::thread([] { write_through_null(); }).join();
}

std::unique_ptr<char[]> faulting_buffer_source(std::size_t) {
  write_through_null();
  return nullptr;
}

void fault_in_walk(std::size_t frame_index) {
  if (frame_index == 1) write_through_null();
}

struct Mode {
  std::string_view name;
  void (*prepare)();
  void (*fault)();
};

const Mode modes[] = {
    {"null-write", nullptr, [] { write_through_null(); }},
    {"deep-recursion", nullptr, [] { result_sink = recurse_without_end(0); }},
    {"divide-by-zero", nullptr, [] { result_sink = divide_by_zero(7); }},
    {"float-divide-by-zero", nullptr, [] { result_sink = divide_float_by_zero(7.0); }},
    {"trap", nullptr, [] { execute_trap(); }},
    {"bus-error", nullptr, [] { result_sink = touch_past_end_of_file(); }},
    {"other-thread", nullptr, [] { fault_on_other_thread(); }},
    {"fault-in-diagnostic", [] { textio::set_diagnostic_buffer_source(faulting_buffer_source); },
     [] { write_through_null(); }},
    {"fault-in-walk", [] { platform::set_walk_hook(fault_in_walk); }, [] { write_through_null(); }},
};

const Mode* chosen = nullptr;

// The part of a merged file written before the fault: the count, the time
// of the first record and the first line of its values; the fault comes
// while the second line is being filled.
void write_then_fault() {
  textio::connect_unit(datafiles::merged_unit, "d:\\data\\map\\fault.txt",
                       textio::Status::text("unknown"));
  datafiles::write_record_count(2);
  datafiles::write_time_value(0);
  datafiles::write_channel_values([](int channel) {
    if (channel == 10) chosen->fault();
    return channel;
  });
}

[[gnu::noinline]] void run_fault_thread() {
  textio::watch_dialog_thread(run_fault_thread);
  textio::run_startup_checks();
  if (chosen->prepare != nullptr) chosen->prepare();
  write_then_fault();
  // Reached only when the fault did not happen.
  textio::normal_stop();
}

}  // namespace

int main(int argc, char** argv) {
  for (const Mode& mode : modes) {
    if (argc == 2 && mode.name == argv[1]) chosen = &mode;
  }
  if (chosen == nullptr) {
    std::fprintf(stderr, "usage: fault_program MODE, with MODE one of:");
    for (const Mode& mode : modes) std::fprintf(stderr, " %s", std::string(mode.name).c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  static platform::HostEnvironment environment;
  static platform::HostFileSystem files(environment);
  std::setlocale(LC_CTYPE, "");
  platform::block_window_signals();
  static platform::TerminalWindow window(0, 1, environment);
  textio::install_runtime({&window, &files, &environment, "fault_program"});
  std::thread dialog_thread(run_fault_thread);
  dialog_thread.detach();
  platform::run_window_thread(window);
}
