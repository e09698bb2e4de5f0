// End-to-end runs under the limits of the shell's ulimit: the file size
// (-f, in blocks of 512 bytes), the address space (-v, KiB), the open
// descriptors (-n) and the stack (-s, KiB). Each run ends with its message
// and exit status 1, or does its work; none dies of a signal or hangs. And
// the reason of a failure reaches standard error when neither the box nor
// the log can take it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "expected_output.h"
#include "platform/sanitizers.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

#if defined(MAPMERGE_ADDRESS_SANITIZER) || defined(MAPMERGE_THREAD_SANITIZER) || \
    defined(MAPMERGE_MEMORY_SANITIZER)
// A sanitizer's runtime reserves terabytes of address space at start, sizes
// its own stacks and opens files of its own: some limits leave it no room.
constexpr bool sanitizer_build = true;
#else
constexpr bool sanitizer_build = false;
#endif

const std::string merged_out = "d:\\data\\map\\out.txt";
const std::vector<Record> ten_records = sample_records(10, 1);
const std::vector<std::string> merge_answers = {"1", "1", "out", "a", "1"};

// One line of 10 MiB (the count and blanks), then a record: its buffer
// grows to 16 MiB, 24 MiB at once while it doubles.
std::string ten_mib_line() {
  return "1" + std::string(std::size_t{10} << 20, ' ') + "\n0\n64*1\n";
}

std::string console_transcript() {
  const std::string in = full_name("a", txt_extension);
  const std::string out = full_name("out", txt_extension);
  return Transcript().opening().cycle_start().file(in, 10).confirm(out).written(out, 10).bytes();
}

// The file is what a run without limit writes, cut after a whole line.
::testing::AssertionResult cut_after_a_line(const std::string& file, const std::string& whole,
                                            std::size_t limit) {
  if (file.empty() || file.size() > limit || !file.ends_with("\r\n")) {
    return ::testing::AssertionFailure()
           << file.size() << " bytes, the last ones: "
           << escaped(file.substr(file.size() > 20 ? file.size() - 20 : 0));
  }
  return same_bytes(file, whole.substr(0, file.size()));
}

// The run ended by itself with status 1, this one line on standard error
// and nothing logged.
::testing::AssertionResult ended_with_error_line(const RunResult& result, const std::string& line) {
  if (result.timed_out) return ::testing::AssertionFailure() << "the run hung and was killed";
  if (result.signal != 0) {
    return ::testing::AssertionFailure() << "the run ended by signal " << result.signal;
  }
  if (result.exit_status != 1) {
    return ::testing::AssertionFailure() << "exit status " << result.exit_status << ", expected 1";
  }
  if (result.diag_written) return ::testing::AssertionFailure() << "logged " << result.diag;
  return same_bytes(result.errors, line);
}

struct LimitCase {
  const char* label;
  const char* limit;
  // Left out of a sanitizer build: its runtime cannot start under the
  // limit, its larger frames need more stack, or it needs descriptors of
  // its own (its type checks read memory through a pipe).
  bool needs_plain_build;
  // Arguments of the run: none for the dialog, "--check" and a file.
  bool check;
  // Prepares the data folder; returns the options of the run.
  std::function<RunOptions(const ScriptedRun&)> prepare;
  std::function<::testing::AssertionResult(const ScriptedRun&, const RunResult&)> outcome;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
  *out << c.label << " (ulimit " << c.limit << ")";
}

RunOptions ten_records_file(const ScriptedRun& run) {
  run.write_measurement("a.txt", ten_records);
  return {};
}

RunOptions long_line_file(const ScriptedRun& run) {
  run.write_data_file("a.txt", ten_mib_line());
  return {};
}

// A --plot of the file to a picture beside it.
RunOptions plot_of_file(const ScriptedRun& run) {
  run.write_measurement("a.txt", ten_records);
  return {.arguments = {"--plot", "-o", (run.root() / "a.png").string(),
                        (run.data_folder() / "a.txt").string()}};
}

// The outcomes.
auto thread_not_started(std::string thread) {
  const std::string line =
      "mapmerge: cannot start the " + thread + " thread: Resource temporarily unavailable\n";
  return [line](const ScriptedRun&, const RunResult& result) {
    return ended_with_error_line(result, line);
  };
}
auto logged(int number, std::string message) {
  return [number, message](const ScriptedRun&, const RunResult& result) {
    return failed_with(result, logged_diagnostic(number, message));
  };
}
// The program that draws did not start: one line, no picture.
::testing::AssertionResult plot_helper_not_started(const ScriptedRun& run,
                                                   const RunResult& result) {
  const std::string helper =
      (fs::path(std::getenv("MAPMERGE_BINARY")).parent_path() / "mapmerge-plot").string();
  if (fs::exists(run.root() / "a.png")) return ::testing::AssertionFailure() << "a picture";
  return ended_with_error_line(result, "mapmerge: --plot: the program that draws, " + helper +
                                           ", cannot be started: Cannot allocate memory\n");
}
::testing::AssertionResult plotted(const ScriptedRun& run, const RunResult& result) {
  if (::testing::AssertionResult ran = succeeded(result); !ran) return ran;
  if (!ScriptedRun::read_file(run.root() / "a.png").starts_with("\x89PNG")) {
    return ::testing::AssertionFailure() << "no picture";
  }
  return same_bytes(result.errors, "wrote " + (run.root() / "a.png").string() +
                                       ": 10 records, 1 file, 0 flat channels\n");
}
::testing::AssertionResult merged_whole(const ScriptedRun& run, const RunResult& result) {
  if (::testing::AssertionResult ran = succeeded(result); !ran) return ran;
  return same_bytes(run.read_data_file("out.txt"), merged_layout(ten_records));
}
auto checked(int exit_status, std::string report_part) {
  return [exit_status, report_part](const ScriptedRun&, const RunResult& result) {
    if (result.timed_out || result.signal != 0 || result.exit_status != exit_status ||
        result.window.find(report_part) == std::string::npos) {
      return ::testing::AssertionFailure()
             << "exit status " << result.exit_status << ", signal " << result.signal
             << ", report: " << result.window << "\nstandard error: " << result.errors;
    }
    return ::testing::AssertionSuccess();
  };
}
// A failure to open a file for lack of descriptors, on standard error: the
// log cannot be opened either.
::testing::AssertionResult open_failure_on_standard_error(const ScriptedRun&,
                                                          const RunResult& result) {
  const std::string line = "tixo: severe (30): open failure, unit ";
  if (!result.errors.starts_with(line)) {
    return ::testing::AssertionFailure() << "standard error: " << result.errors;
  }
  return ended_with_error_line(result, result.errors);
}

const LimitCase limit_cases[] = {
    // A write over the file-size limit is a write error like a full disk:
    // the system's text first, then 38; the file keeps whole lines.
    {"MergedFileOverTheFileSize", "-f 4", false, false, ten_records_file,
     [](const ScriptedRun& run, const RunResult& result) {
       if (auto logged_38 =
               failed_with(result, logged_diagnostic(38, "error during write", 8, merged_out));
           !logged_38) {
         return logged_38;
       }
       if (result.window.find("tixo: File too large") == std::string::npos) {
         return ::testing::AssertionFailure() << "no system text: " << result.window;
       }
       return cut_after_a_line(run.read_data_file("out.txt"), merged_layout(ten_records), 2048);
     }},
    {"ConsoleOverTheFileSize", "-f 1", false, false,
     [](const ScriptedRun& run) {
       ten_records_file(run);
       // The window's own output is no file, so that the limit meets the
       // console file first.
       return RunOptions{.standard_output = "/dev/null"};
     },
     [](const ScriptedRun& run, const RunResult& result) {
       if (auto logged_38 = failed_with(result, logged_diagnostic(38, "error during write", -2,
                                                                  run.console_path().string()));
           !logged_38) {
         return logged_38;
       }
       return cut_after_a_line(result.console, console_transcript(), 512);
     }},
    {"FileSizeEnoughForTheMerge", "-f 1000", false, false, ten_records_file, merged_whole},

    // Too little address space for the dialog thread's stack (the stack
    // limit's size, 8 MiB by default), or a stack limit larger than the
    // address space: one line, status 1.
    {"NoRoomForTheDialogThread", "-v 5000", true, false, ten_records_file,
     thread_not_started("dialog")},
    {"LittleRoomForTheDialogThread", "-v 8000", true, false, ten_records_file,
     thread_not_started("dialog")},
    {"JustNoRoomForTheDialogThread", "-v 11000", true, false, ten_records_file,
     thread_not_started("dialog")},
    {"NoRoomForTheCheckThread", "-v 8000", true, true, ten_records_file,
     thread_not_started("check")},
    {"StackLargerThanTheAddressSpace", "-s 33554432", true, false, ten_records_file,
     thread_not_started("dialog")},
    {"StackOfAThousandGiB", "-s 1000000000", true, false, ten_records_file,
     thread_not_started("dialog")},
    {"SmallStack", "-s 1024", true, false, ten_records_file, merged_whole},

    // A record buffer that memory cannot give is 41, in the merge and in
    // the check alike; with room enough both take the line.
    {"LongLineBeyondTheAddressSpace", "-v 20000", true, false, long_line_file,
     logged(41, "insufficient virtual memory")},
    {"LongLineJustBeyondTheAddressSpace", "-v 30000", true, false, long_line_file,
     logged(41, "insufficient virtual memory")},
    {"LongLineWithinTheAddressSpace", "-v 60000", true, false, long_line_file,
     [](const ScriptedRun&, const RunResult& result) { return succeeded(result); }},
    {"CheckOfLongLineBeyondTheAddressSpace", "-v 20000", true, true, long_line_file,
     checked(1, ":1:1: error: insufficient virtual memory (41)\n")},
    {"CheckOfLongLineJustBeyondTheAddressSpace", "-v 30000", true, true, long_line_file,
     checked(1, ":1:1: error: insufficient virtual memory (41)\n")},
    {"CheckOfLongLineWithinTheAddressSpace", "-v 60000", true, true, long_line_file,
     checked(0, "a.txt: 1 record")},

    // The program that draws loads the drawing libraries, which need more
    // room than mapmerge: too little of it is one line and status 1 (the
    // loader would end the run with a text of its own and status 127).
    {"NoRoomForThePlotHelper", "-v 4000", true, false, plot_of_file, plot_helper_not_started},
    {"LittleRoomForThePlotHelper", "-v 8000", true, false, plot_of_file, plot_helper_not_started},
    {"JustNoRoomForThePlotHelper", "-v 12000", true, false, plot_of_file, plot_helper_not_started},
    {"RoomForThePlotHelper", "-v 200000", true, false, plot_of_file, plotted},

    // Descriptors for the program's own start and a few files: the first
    // file that finds none fails to open, and the log cannot be opened.
    {"DescriptorsForTheConsoleOnly", "-n 4", true, false, ten_records_file,
     open_failure_on_standard_error},
    {"DescriptorsForTheMergedFileOnly", "-n 6", true, false, ten_records_file,
     open_failure_on_standard_error},
    {"DescriptorsEnoughForTheMerge", "-n 16", false, false, ten_records_file, merged_whole},
};

class e2eResourceLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(e2eResourceLimit, EndsWithItsMessage) {
  const LimitCase& c = GetParam();
  if (c.needs_plain_build && sanitizer_build) {
    GTEST_SKIP() << "a sanitizer's runtime cannot start under ulimit " << c.limit;
  }
  ScriptedRun run;
  RunOptions options = c.prepare(run);
  options.limit = c.limit;
  if (c.check) options.arguments = {"--check", (run.data_folder() / "a.txt").string()};
  run.answers(merge_answers);
  const RunResult result = run.run(options);
  EXPECT_TRUE(c.outcome(run, result));
}

INSTANTIATE_TEST_SUITE_P(Limits, e2eResourceLimit, ::testing::ValuesIn(limit_cases),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                           return info.param.label;
                         });

// With the box switched off and a log that cannot be written (or none), the
// diagnostic goes to standard error, in UTF-8: a Japanese name as such. (No
// descriptor left for the log: the -n cases above.)
struct UnwritableLogCase {
  const char* label;
  std::function<std::string(const ScriptedRun&)> log;  // "": none set
};

void PrintTo(const UnwritableLogCase& c, std::ostream* out) {
  *out << c.label;
}

const UnwritableLogCase unwritable_logs[] = {
    {"FullDisk", [](const ScriptedRun&) { return "/dev/full"; }},
    {"Folder", [](const ScriptedRun& run) { return run.root().string(); }},
    {"MissingFolder",
     [](const ScriptedRun& run) { return (run.root() / "missing" / "diag.log").string(); }},
    {"NoneSet", [](const ScriptedRun&) { return ""; }},
};

class e2eUnwritableLog : public ::testing::TestWithParam<UnwritableLogCase> {};

TEST_P(e2eUnwritableLog, DiagnosticGoesToStandardError) {
  const UnwritableLogCase& c = GetParam();
  ScriptedRun run;
  run.answers({"1", "1", "out", cp932("ソ表")});
  RunOptions options;
  const std::string log = c.log(run);
  options.environment = {log.empty() ? "TIXO_DIAGNOSTIC_LOG_FILE"
                                     : "TIXO_DIAGNOSTIC_LOG_FILE=" + log};
  const RunResult result = run.run(options);
  EXPECT_TRUE(ended_with_error_line(
      result, "tixo: severe (29): file not found, unit 7, file d:\\data\\map\\ソ表.txt\n"));
}

INSTANTIATE_TEST_SUITE_P(Logs, e2eUnwritableLog, ::testing::ValuesIn(unwritable_logs),
                         [](const ::testing::TestParamInfo<UnwritableLogCase>& info) {
                           return info.param.label;
                         });

}  // namespace
}  // namespace e2e
