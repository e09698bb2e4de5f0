// End-to-end runs with something else going on at the same time: FIFOs fed
// in pieces or closed early, a second run of the program, signals that close
// the window while the merged file is being written.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "expected_output.h"
#include "fifo_writer.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Waits until the file holds exactly these bytes, at most a few seconds.
bool wait_for_contents(const fs::path& path, const std::string& bytes) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (ScriptedRun::read_file(path) == bytes) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(e2eFifos, MeasurementFifoWhoseWriterClosesEarlyFailsWith24) {
  ScriptedRun run;
  ASSERT_EQ(::mkfifo((run.data_folder() / "a.txt").c_str(), 0600), 0);
  run.answers({"1", "1", "out", "a"});
  const int pid = run.start();
  {
    FifoWriter writer(run.data_folder() / "a.txt");
    ASSERT_TRUE(writer.ok());
    writer.write("2\r\n1\r\n5 6 7\r\n");
  }
  const RunResult result = run.finish(pid);
  EXPECT_TRUE(failed_with(
      result, logged_diagnostic(24, "end-of-file during read", 7, "d:\\data\\map\\a.txt")));
}

// A writer that pauses inside a number: the number is still one value.
TEST(e2eFifos, MeasurementFifoPausedInsideANumberIsReadWhole) {
  ScriptedRun run;
  ASSERT_EQ(::mkfifo((run.data_folder() / "a.txt").c_str(), 0600), 0);
  run.answers({"1", "1", "out", "a", "1"});
  const std::vector<Record> a = sample_records(1, 3);
  const std::string bytes = compact_layout(a);
  const std::size_t inside_time = bytes.find('\n') + 2;  // after the time's first digit
  const int pid = run.start();
  {
    FifoWriter writer(run.data_folder() / "a.txt");
    ASSERT_TRUE(writer.ok());
    writer.write_then_pause(bytes.substr(0, inside_time));
    writer.write(bytes.substr(inside_time));
  }
  const RunResult result = run.finish(pid);
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged_layout(a)));
}

// Answers through a pipe whose writer pauses inside a name.
TEST(e2eFifos, AnswerPausedInsideANameIsReadWhole) {
  ScriptedRun run;
  const std::vector<Record> a2 = sample_records(2, 1);
  run.write_measurement("a.txt", sample_records(1, 9));
  run.write_measurement("a2.txt", a2);
  fs::remove(run.answers_path());
  ASSERT_EQ(::mkfifo(run.answers_path().c_str(), 0600), 0);
  const int pid = run.start();
  {
    FifoWriter writer(run.answers_path());
    ASSERT_TRUE(writer.ok());
    writer.write_then_pause("1\n1\nout\na");
    writer.write("2\n1\n");
  }
  const RunResult result = run.finish(pid);
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged_layout(a2)));
}

// A first run that waits for its next answer on a FIFO, holding the files it
// has connected; the test gives the answers and ends it.
class WaitingRun {
 public:
  WaitingRun(const std::vector<std::string>& answers, const RunOptions& options) {
    fs::remove(run_.answers_path());
    if (::mkfifo(run_.answers_path().c_str(), 0600) != 0) return;
    pid_ = run_.start(options);
    writer_ = std::make_unique<FifoWriter>(run_.answers_path());
    for (const std::string& answer : answers) writer_->write(answer + "\n");
  }
  const ScriptedRun& run() const { return run_; }
  bool started() const { return writer_ && writer_->ok(); }
  // Ends the answers: the run fails with 24 and ends.
  RunResult end() {
    writer_->close();
    return run_.finish(pid_);
  }

 private:
  ScriptedRun run_;
  int pid_ = -1;
  std::unique_ptr<FifoWriter> writer_;
};

TEST(e2eTwoRuns, MeasurementFileHeldByAnotherRunFailsWith30) {
  WaitingRun first({"1", "1", "held"}, {});
  ASSERT_TRUE(first.started());
  // Once it asks for a measurement file, the first run holds held.txt as
  // its merged file.
  ASSERT_TRUE(wait_for_contents(first.run().console_path(),
                                Transcript().opening().cycle_start().source_question().bytes()));
  ScriptedRun second;
  second.answers({"1", "1", "out", "held"});
  const RunResult result =
      second.run({.environment = {"MAPMERGE_DRIVE_D=" + first.run().drive().string()}});
  EXPECT_TRUE(
      failed_with(result, logged_diagnostic(30, "open failure", 7, "d:\\data\\map\\held.txt")));
  EXPECT_EQ(first.end().exit_status, 1);
}

// --check takes no lock: it reads a file that a merge holds for writing
// (here the merged file, still empty), which a read lock would be refused.
TEST(e2eTwoRuns, CheckReadsAFileThatAMergeHolds) {
  WaitingRun first({"1", "1", "held"}, {});
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(wait_for_contents(first.run().console_path(),
                                Transcript().opening().cycle_start().source_question().bytes()));
  const std::string held = (first.run().data_folder() / "held.txt").string();
  ScriptedRun check;
  const RunResult result = check.run({.arguments = {"--check", held}});
  EXPECT_TRUE(same_bytes(result.window, held + ":1:1: error: end-of-file during read (24)\n"
                                               "    at the count\n"
                                               "1 file, 0 would merge, 0 records in all (at most "
                                               "1000 in one merge)\n"));
  EXPECT_EQ(first.end().exit_status, 1);
}

// Devices take no sharing lock: two runs write their console to /dev/null
// at once.
TEST(e2eTwoRuns, BothWriteTheirConsoleToDevNull) {
  const RunOptions to_dev_null{.environment = {"TIXO_TYPE=/dev/null"}};
  WaitingRun first({"1"}, to_dev_null);
  ASSERT_TRUE(first.started());
  ScriptedRun second;
  second.write_measurement("a.txt", sample_records(1, 1));
  second.answers({"1", "1", "out", "a", "1"});
  ASSERT_TRUE(succeeded(second.run(to_dev_null)));
  EXPECT_EQ(first.end().exit_status, 1);
}

// A run that merges five files of 200 records into out.txt: 1000 merged
// records, 12000 lines.
struct ThousandRecords {
  explicit ThousandRecords(const ScriptedRun& run) {
    std::vector<std::vector<Record>> shifted_files;
    answers = {"1", "5", "out"};
    transcript.opening().cycle_start();
    for (int file = 1; file <= 5; ++file) {
      const std::string name = "f" + std::to_string(file);
      const std::vector<Record> records = sample_records(200, file * 1000);
      run.write_data_file(name + ".txt", compact_layout(records));
      shifted_files.push_back(shifted(records, file));
      answers.push_back(name);
      transcript.file(full_name(name, txt_extension), 200);
    }
    answers.push_back("1");
    merged = merged_layout(joined(shifted_files));
    transcript.confirm(full_name("out", txt_extension))
        .written(full_name("out", txt_extension), 1000);
  }
  std::vector<std::string> answers;
  Transcript transcript;  // the console up to the reports before the writing
  std::string merged;     // the whole merged file
};

// SIGHUP while the merged file is being written ends the process with status
// 1 and leaves whole lines only. The signal is sent as soon as the file
// grows; should the run have ended first, it is tried again.
TEST(e2eSignals, HangupWhileTheMergedFileIsWrittenLeavesWholeLines) {
  bool caught_mid_write = false;
  for (int attempt = 0; attempt < 5 && !caught_mid_write; ++attempt) {
    ScriptedRun run;
    const ThousandRecords merge(run);
    run.answers(merge.answers);
    const fs::path out = run.data_folder() / "out.txt";
    const int pid = run.start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      std::error_code no_file;
      if (fs::file_size(out, no_file) > 0 && !no_file) break;
      if (std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ::kill(pid, SIGHUP);
    const RunResult result = run.finish(pid);
    ASSERT_FALSE(result.timed_out);
    ASSERT_EQ(result.signal, 0);
    EXPECT_FALSE(sanitizer_reported(result)) << result.errors;
    const std::string written = run.read_data_file("out.txt");
    if (result.exit_status == 0) {
      EXPECT_TRUE(same_bytes(written, merge.merged));  // the run was quicker
      continue;
    }
    caught_mid_write = written.size() < merge.merged.size();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_FALSE(result.diag_written) << result.diag;
    EXPECT_TRUE(written.ends_with("\r\n")) << written.size() << " bytes";
    EXPECT_TRUE(same_bytes(written, merge.merged.substr(0, written.size())));
  }
  EXPECT_TRUE(caught_mid_write) << "the signal never came while the merged file was written";
}

// A merged FIFO whose reader never reads: the run blocks in a write, and
// closing the window ends it all the same.
TEST(e2eSignals, TerminateEndsARunBlockedOnAMergedFifoNobodyReads) {
  ScriptedRun run;
  const ThousandRecords merge(run);
  run.answers(merge.answers);
  const fs::path out = run.data_folder() / "out.txt";
  ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
  const int reader = ::open(out.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int pid = run.start();
  EXPECT_TRUE(wait_for_contents(run.console_path(), merge.transcript.bytes()));
  // Time to fill the FIFO and block.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(pid, SIGTERM);
  const RunResult result = run.finish(pid);
  ::close(reader);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_FALSE(sanitizer_reported(result)) << result.errors;
}

}  // namespace
}  // namespace e2e
