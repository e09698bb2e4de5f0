// End-to-end runs against faults of the machine around the program: full
// disks, read-only files, FIFOs nobody reads, closed standard descriptors,
// answers that end early. Each ends with its numbered diagnostic or is read
// as it should be; none hangs.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "expected_output.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct FaultCase {
  const char* label;
  // Prepares the run's files; returns the options of the run.
  std::function<RunOptions(const ScriptedRun&)> prepare;
  std::vector<std::string> answers;
  // The diagnostic line the log must hold.
  std::function<std::string(const ScriptedRun&)> diagnostic;
  // The system's text, shown in the window before the diagnostic; "" for
  // none.
  const char* system_text;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.label;
}

const std::string merged_out = "d:\\data\\map\\out.txt";

RunOptions console_at(const std::string& path) {
  return {.environment = {"TIXO_TYPE=" + path}};
}

const FaultCase fault_cases[] = {
    {"MergedFileOnAFullDisk",
     [](const ScriptedRun& run) {
       run.write_measurement("a.txt", sample_records(2, 1));
       fs::create_symlink("/dev/full", run.data_folder() / "out.txt");
       return RunOptions{};
     },
     {"1", "1", "out", "a", "1"},
     [](const ScriptedRun&) { return logged_diagnostic(38, "error during write", 8, merged_out); },
     "No space left on device"},
    {"ConsoleOnAFullDisk",
     [](const ScriptedRun&) { return console_at("/dev/full"); },
     {"1"},
     [](const ScriptedRun&) {
       return logged_diagnostic(38, "error during write", -2, "/dev/full");
     },
     "No space left on device"},
    {"ReadOnlyMergedFile",
     [](const ScriptedRun& run) {
       run.write_data_file("out.txt", "old\r\n");
       fs::permissions(run.data_folder() / "out.txt", fs::perms(0444));
       return RunOptions{};
     },
     {"1", "0", "out", "1"},
     [](const ScriptedRun&) {
       return logged_diagnostic(47, "write to READONLY file", 8, merged_out);
     },
     ""},
    {"MergedFifoWithoutReader",
     [](const ScriptedRun& run) {
       ::mkfifo((run.data_folder() / "out.txt").c_str(), 0600);
       return RunOptions{};
     },
     {"1", "1", "out", "a"},
     [](const ScriptedRun&) { return logged_diagnostic(30, "open failure", 8, merged_out); },
     "No such device or address"},
    {"ConsoleFifoWithoutReader",
     [](const ScriptedRun& run) {
       ::mkfifo((run.root() / "console.fifo").c_str(), 0600);
       return console_at((run.root() / "console.fifo").string());
     },
     {"1"},
     [](const ScriptedRun& run) {
       return logged_diagnostic(30, "open failure", -2, (run.root() / "console.fifo").string());
     },
     "No such device or address"},
};

class e2eFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(e2eFault, EndsWithItsDiagnostic) {
  const FaultCase& c = GetParam();
  ScriptedRun run;
  const RunOptions options = c.prepare(run);
  run.answers(c.answers);
  const RunResult result = run.run(options);
  EXPECT_TRUE(failed_with(result, c.diagnostic(run)));
  if (*c.system_text != '\0') {
    EXPECT_NE(result.window.find(std::string("tixo: ") + c.system_text), std::string::npos)
        << result.window;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, e2eFault, ::testing::ValuesIn(fault_cases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return info.param.label;
                         });

// The answers of a whole run that merges two files; cut short after the
// first `given` of them, the run meets the end of its input at that question.
const std::vector<std::string> whole_answers = {"1", "2", "out", "a", "b", "1"};

class e2eAnswersEndAt : public ::testing::TestWithParam<int> {};

TEST_P(e2eAnswersEndAt, QuestionFailsWith24AndLeavesTheMergedFileAsConnected) {
  const int given = GetParam();
  ScriptedRun run;
  run.write_measurement("a.txt", sample_records(1, 1));
  run.write_measurement("b.txt", sample_records(2, 5));
  run.answers(std::vector<std::string>(whole_answers.begin(), whole_answers.begin() + given));
  const RunResult result = run.run();
  EXPECT_TRUE(failed_with(
      result, logged_diagnostic(24, "end-of-file during read", -3, run.answers_path().string())));
  // The merged file is made empty when its name is given, and written only
  // after the confirmation.
  EXPECT_EQ(run.data_file_exists("out.txt"), given >= 3);
  EXPECT_EQ(run.read_data_file("out.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(EveryQuestion, e2eAnswersEndAt, ::testing::Range(0, 6));

// Started with standard input and output closed, the program opens no file
// on descriptors 0 and 1: the answers file is read, never written to.
TEST(e2eFaults, ClosedStandardDescriptorsReceiveNoFile) {
  ScriptedRun run;
  const std::vector<Record> a = sample_records(1, 1);
  run.write_measurement("a.txt", a);
  run.answers({"1", "1", "out", "a", "1"});
  const std::string answers = ScriptedRun::read_file(run.answers_path());
  const RunResult result = run.run({.closed_descriptors = {0, 1}});
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(ScriptedRun::read_file(run.answers_path()), answers));
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged_layout(a)));
}

}  // namespace
}  // namespace e2e
