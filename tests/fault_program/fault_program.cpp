// A test-only program that starts like mapmerge (window thread, runtime,
// dialog thread watched for processor exceptions), writes part of a merged
// file through unit 8 and then faults on purpose in the way its argument
// names. The end-to-end tests run it to see what the operator would see.
#include <fenv.h>
#include <malloc.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "datafiles/merged_file.h"
#include "dialog/explained_failures.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/host_file_system.h"
#include "platform/messages.h"
#include "platform/one_heap.h"
#include "platform/terminal_window.h"
#include "platform/traceback.h"
#include "platform/window_thread.h"
#include "textio/end_of_run.h"
#include "textio/free_writer.h"
#include "textio/runtime.h"
#include "textio/startup_checks.h"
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

// The host's files, except that the fourth line written to the merged file
// faults inside the write itself, while the file operation is under way.
class FaultingFiles final : public platform::FileSystem {
 public:
  explicit FaultingFiles(platform::FileSystem& host) : host_(host) {}

  platform::Location locate(std::string_view name) override { return host_.locate(name); }
  platform::Location locate_host_path(std::string_view path) override {
    return host_.locate_host_path(path);
  }
  platform::OpenResult open(const platform::Location& location, platform::Access access,
                            platform::Disposition disposition) override {
    platform::OpenResult result = host_.open(location, access, disposition);
    if (armed && result.file != nullptr && location.path.ends_with("fault.txt")) {
      result.file = std::make_unique<FaultingFile>(std::move(result.file));
    }
    return result;
  }
  platform::FolderListing list_host_folder(std::string_view path) override {
    return host_.list_host_folder(path);
  }
  platform::FileError append_to_host_path(std::string_view path,
                                          std::span<const std::string_view> pieces) override {
    return host_.append_to_host_path(path, pieces);
  }

  static inline bool armed = false;

 private:
  class FaultingFile final : public platform::File {
   public:
    explicit FaultingFile(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}
    platform::ReadResult read(std::span<char> into) override { return file_->read(into); }
    FAULTING platform::FileError write(std::string_view bytes) override {
      if (++writes_ == 4) *null_pointer = 4;
      return file_->write(bytes);
    }
    platform::FileError truncate_here() override { return file_->truncate_here(); }
    bool is_disk_file() const override { return file_->is_disk_file(); }
    platform::FileIdentity identity() const override { return file_->identity(); }
    platform::FileError close() override { return file_->close(); }

   private:
    std::unique_ptr<platform::File> file_;
    int writes_ = 0;
  };

  platform::FileSystem& host_;
};

char* faulting_memory_source(std::size_t) {
  write_through_null();
  return nullptr;
}

// A fault while the allocator's lock is held, as a fault inside the
// allocator on a damaged heap comes: malloc_stats() holds the lock of each
// arena while it writes that arena's report to stderr, and a stream whose
// write faults makes the fault come right then. The program has one arena
// (use_one_heap, as mapmerge does), so that every allocation of every
// thread would wait for that lock for good. A sanitizer's allocator reports
// elsewhere and holds no such lock: there the fault comes after the report.
FAULTING ssize_t fault_while_reporting(void*, const char*, std::size_t) {
  *null_pointer = 5;
  return 0;
}

FAULTING void fault_holding_the_heap_lock() {
  cookie_io_functions_t faulting{nullptr, fault_while_reporting, nullptr, nullptr};
  std::FILE* report = ::fopencookie(nullptr, "w", faulting);
  if (report == nullptr) return;
  std::setvbuf(report, nullptr, _IONBF, 0);
  stderr = report;
  ::malloc_stats();
  write_through_null();
}

void fault_in_walk(std::size_t frame_index) {
  if (frame_index == 1) write_through_null();
}

struct Mode {
  std::string_view name;
  // Changes the runtime before the run starts.
  void (*prepare)(textio::Runtime& runtime);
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
    {"fault-in-diagnostic",
     [](textio::Runtime& runtime) {
       runtime.diagnostic_memory = {faulting_memory_source, nullptr};
     },
     [] { write_through_null(); }},
    {"fault-in-walk", [](textio::Runtime& runtime) { runtime.walk_hook = fault_in_walk; },
     [] { write_through_null(); }},
    {"fault-in-write", [](textio::Runtime&) { FaultingFiles::armed = true; }, nullptr},
    {"fault-holding-heap-lock", nullptr, [] { fault_holding_the_heap_lock(); }},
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
  // The record's values as the merged file's writer gives them, one
  // statement, item by item, so that the fault can come between two items.
  textio::begin_free_write(datafiles::merged_unit);
  for (int channel = 1; channel <= datafiles::channel_count; ++channel) {
    if (channel == 10 && chosen->fault != nullptr) chosen->fault();
    textio::write_integer_item(channel);
  }
  textio::end_free_write();
}

[[gnu::noinline]] void run_fault_thread() {
  textio::run_startup_checks();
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
  // The messages of the build folder beside it, as mapmerge has them: the
  // boxes of a faulting run show the words looked up here.
  platform::start_messages(environment, "locale");
  static platform::HostFileSystem host_files(environment);
  static FaultingFiles files(host_files);
  std::setlocale(LC_CTYPE, "");
  platform::use_one_heap();
  platform::block_window_signals();
  static platform::TerminalWindow window(0, 1, environment);
  textio::Runtime runtime{&window, &files, &environment, "fault_program"};
  // The dialog's words below a diagnostic, as mapmerge has them: after a
  // fault they must be said without the heap.
  static dialog::DialogExplainer explainer(files);
  runtime.explainer = &explainer;
  if (chosen->prepare != nullptr) chosen->prepare(runtime);
  textio::start_run(runtime);
  if (!platform::start_dialog_thread(run_fault_thread, textio::end_run_after_fault)) return 1;
  platform::run_window_thread(window);
}
