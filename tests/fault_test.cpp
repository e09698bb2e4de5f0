// End-to-end runs of the fault program: a processor exception on the dialog
// thread ends the run like any other failure (diagnostic line, traceback
// from the faulting routine, the merged file kept with the lines written
// before the fault, exit status 1); a fault it cannot show ends the process
// with a short line on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "expected_output.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

const std::string header =
    "Image              PC        Routine            Line        Source             \r\n";

RunResult run_fault_program(const ScriptedRun& run, const std::string& mode,
                            std::vector<std::string> environment = {}) {
  RunOptions options;
  options.stack_trace = true;
  options.program = "fault_program";
  options.arguments = {mode};
  options.environment = std::move(environment);
  return run.run(options);
}

// The merged file as the fault leaves it: the count line, the first record's
// time line and its first line of values (channels 1 to 6); the values of
// the line being filled when the fault came are not written.
std::string kept_merged_file() {
  Record record;
  record.time = 0;
  for (int channel = 1; channel <= 64; ++channel) record.values[channel - 1] = channel;
  const std::string whole = merged_layout({record, record});
  std::size_t end = 0;
  for (int line = 0; line < 3; ++line) end = whole.find("\r\n", end) + 2;
  return whole.substr(0, end);
}

// The routine column of a traceback row.
std::string routine_of(const std::string& row) {
  std::string routine = row.substr(29, 17);
  return routine.substr(0, routine.find_last_not_of(' ') + 1);
}

std::vector<std::string> rows_of(const std::string& log, std::size_t from) {
  std::vector<std::string> rows;
  for (std::size_t at = from; at < log.size();) {
    const std::size_t end = log.find("\r\n", at);
    if (end == std::string::npos || end == at) break;
    rows.push_back(log.substr(at, end - at));
    at = end + 2;
  }
  return rows;
}

// "null-write" gives "nullwrite".
std::string test_name(std::string mode) {
  std::erase(mode, '-');
  return mode;
}

struct FaultCase {
  const char* mode;
  int number;
  const char* message;
  const char* routine;  // the faulting routine, cut to the routine column
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) {
  return out << c.mode;
}

class e2eProcessorException : public ::testing::TestWithParam<FaultCase> {};

TEST_P(e2eProcessorException, GivesItsDiagnosticFromTheFaultingRoutineAndKeepsWholeLines) {
  const FaultCase& c = GetParam();
  ScriptedRun run;
  const RunResult result = run_fault_program(run, c.mode);
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, 1) << result.errors;
  const std::string start = logged_diagnostic(c.number, c.message) + header;
  ASSERT_TRUE(same_bytes(result.diag.substr(0, start.size()), start));
  const std::vector<std::string> rows = rows_of(result.diag, start.size());
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(rows.front().starts_with("fault_program ")) << rows.front();
  EXPECT_EQ(routine_of(rows.front()), c.routine) << rows.front();
  EXPECT_LE(rows.size(), 20u);
  EXPECT_TRUE(same_bytes(run.read_data_file("fault.txt"), kept_merged_file()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, e2eProcessorException,
    ::testing::Values(
        FaultCase{"null-write", 150, "Program Exception - access violation", "write_through_nul"},
        FaultCase{"deep-recursion", 151, "Program Exception - stack overflow", "recurse_without_e"},
        FaultCase{"divide-by-zero", 152, "Program Exception - integer divide by zero",
                  "divide_by_zero"},
        FaultCase{"float-divide-by-zero", 153, "Program Exception - floating point exception",
                  "divide_float_by_z"},
        FaultCase{"trap", 154, "Program Exception - illegal instruction", "execute_trap"},
        FaultCase{"bus-error", 155, "Program Exception - bus error", "touch_past_end_of"},
        // Inside a file operation: the exit step still closes the file.
        FaultCase{"fault-in-write", 150, "Program Exception - access violation", "write"}),
    [](const auto& info) { return test_name(info.param.mode); });

TEST(e2eProcessorExceptions, TracebackEndsAtTheDialogThreadsEntryRoutine) {
  ScriptedRun run;
  const RunResult result = run_fault_program(run, "null-write");
  const std::vector<std::string> rows =
      rows_of(result.diag, result.diag.find(header) + header.size());
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(routine_of(rows.back()), "run_fault_thread") << result.diag;
}

TEST(e2eProcessorExceptions, LongFormShowsTheRegistersBeforeTheFrames) {
  ScriptedRun run;
  const RunResult result =
      run_fault_program(run, "null-write", {"TIXO_ENABLE_VERBOSE_STACK_TRACE=yes"});
  EXPECT_EQ(result.exit_status, 1);
  const std::string start = logged_diagnostic(150, "Program Exception - access violation") +
                            "Traceback symbolic or hex stack dump follows:\r\n\r\n" +
                            "Registers at the exception (SIGSEGV, address 0000000000000000):\r\n";
  ASSERT_TRUE(same_bytes(result.diag.substr(0, start.size()), start));
  const std::size_t registers = result.diag.find("RIP ");
  const std::size_t first_frame = result.diag.find("--------- Frame # 1 ---");
  ASSERT_NE(registers, std::string::npos);
  ASSERT_NE(first_frame, std::string::npos);
  EXPECT_LT(registers, first_frame);
  EXPECT_NE(result.diag.find("\r\nRoutine     write_through_null\r\n", first_frame),
            std::string::npos)
      << result.diag;
}

TEST(e2eProcessorExceptions, FaultDuringTheWalkEndsTheTracebackAndTheDiagnosticStands) {
  ScriptedRun run;
  const RunResult result = run_fault_program(run, "fault-in-walk");
  EXPECT_EQ(result.exit_status, 1);
  const std::string start = logged_diagnostic(150, "Program Exception - access violation") + header;
  ASSERT_TRUE(same_bytes(result.diag.substr(0, start.size()), start));
  // The hook faults while the second frame is being kept.
  const std::vector<std::string> rows = rows_of(result.diag, start.size());
  ASSERT_EQ(rows.size(), 2u) << result.diag;
  EXPECT_EQ(routine_of(rows[0]), "write_through_nul");
  EXPECT_TRUE(result.diag.ends_with("\r\n\r\nStack trace terminated abnormally.\r\n"));
  EXPECT_TRUE(same_bytes(run.read_data_file("fault.txt"), kept_merged_file()));
}

// A fault while the allocator's lock is held, as a fault inside the
// allocator on a damaged heap comes: a handler that made the diagnostic
// itself would wait for that lock for good. The run ends like any other
// fault, in each way the diagnostic is shown and the run is ended: the
// box, the long form of the traceback, the Japanese prompt, box words and
// the words below the diagnostic (looked up at start, before the fault),
// and closing the window by a signal while the prompt waits.
struct HeapLockCase {
  const char* name;
  bool display = false;
  std::vector<std::string> environment;
  bool interrupt_at_the_prompt = false;
  const char* prompt = "Yes or No? [y/N]: ";  // the end-of-run box's answer line
  // The lines of the diagnostic's box, when it is shown, besides its text.
  std::vector<std::string> box_lines = {};
};

std::ostream& operator<<(std::ostream& out, const HeapLockCase& c) {
  return out << c.name;
}

class e2eFaultHoldingTheHeapLock : public ::testing::TestWithParam<HeapLockCase> {};

TEST_P(e2eFaultHoldingTheHeapLock, EndsTheRunWithItsDiagnosticAndPrompt) {
  const HeapLockCase& c = GetParam();
  ScriptedRun run;
  RunOptions options;
  options.stack_trace = true;
  options.display_diagnostics = c.display;
  options.program = "fault_program";
  options.arguments = {"fault-holding-heap-lock"};
  options.environment = c.environment;
  int typing = -1;
  if (c.interrupt_at_the_prompt) {
    // Standard input that never ends: the prompt waits until the signal.
    const std::string fifo = (run.root() / "typing.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    typing = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(typing, 0);
    options.standard_input = fifo;
  }
  const int pid = run.start(options);
  if (c.interrupt_at_the_prompt) {
    const std::string prompt = c.prompt;
    for (int tries = 0; tries < 1000; ++tries) {
      if (ScriptedRun::read_file(run.root() / "stdout.txt").ends_with(prompt)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGINT);
  }
  const RunResult result = run.finish(pid);
  if (typing >= 0) ::close(typing);
  ASSERT_FALSE(result.timed_out) << result.window;
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, 1) << result.errors;
  const std::string line = logged_diagnostic(150, "Program Exception - access violation");
  EXPECT_TRUE(result.diag.starts_with(line)) << result.diag;
  EXPECT_NE(result.window.find(c.prompt), std::string::npos) << result.window;
  if (c.display) {
    EXPECT_NE(result.window.find("| tixo: severe (150): Program Exception - access violation"),
              std::string::npos)
        << result.window;
  }
  for (const std::string& line : c.box_lines) {
    EXPECT_NE(result.window.find("\n" + line + "\n"), std::string::npos) << line;
  }
  EXPECT_TRUE(same_bytes(run.read_data_file("fault.txt"), kept_merged_file()));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, e2eFaultHoldingTheHeapLock,
    ::testing::Values(HeapLockCase{"logged", false, {}, false},
                      HeapLockCase{"shown_in_long_form_with_the_japanese_prompt",
                                   true,
                                   {"TIXO_ENABLE_VERBOSE_STACK_TRACE=1",
                                    "TIXO_FULL_SRC_FILE_SPEC=1", "LANG=ja_JP.UTF-8"},
                                   false,
                                   "はい/いいえ? [y/N]: (入力の終わり: いいえ)",
                                   {"| エラー", "| 統合ファイルは書き込まれていません。",
                                    "Enter キーを押してください: (入力の終わり)"}},
                      HeapLockCase{"closed_by_a_signal_at_the_prompt", false, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnshownCase {
  const char* mode;
  const char* note;
};

class e2eUnshownFault : public ::testing::TestWithParam<UnshownCase> {};

TEST_P(e2eUnshownFault, EndsTheProcessWithAShortLineAndStatusOne) {
  ScriptedRun run;
  const RunResult result = run_fault_program(run, GetParam().mode);
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.errors, std::string("fault_program: processor exception (SIGSEGV) ") +
                               GetParam().note + "; the run ends without a diagnostic\n");
  EXPECT_FALSE(result.diag_written);
}

INSTANTIATE_TEST_SUITE_P(Faults, e2eUnshownFault,
                         ::testing::Values(UnshownCase{"other-thread", "outside the dialog thread"},
                                           UnshownCase{"fault-in-diagnostic",
                                                       "while a diagnostic was being composed"}),
                         [](const auto& info) { return test_name(info.param.mode); });

}  // namespace
}  // namespace e2e
