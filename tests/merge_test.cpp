// End-to-end runs of whole merges, compared byte for byte: the whole console
// transcript and the whole merged file, both built from the layout rules.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "expected_output.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {

// Line ends shown by name in test names and messages.
void PrintTo(LineEnd line_end, std::ostream* out) {
  *out << (line_end == LineEnd::crlf ? "CR LF" : "LF");
}

namespace {

// Passes a typed file name through full_name with txt_extension, so the transcript expectations
// name files the same way the run prints them.
std::string txt(std::string_view typed) {
  return full_name(typed, txt_extension);
}

// The output's full name, computed once at namespace scope and shared by every confirm and written
// step below.
const std::string out_name = txt("out");

// Three files at time shifts 0, 40000 and 80000, in two layouts; the answers
// file with either line end.
class e2eThreeFiles : public ::testing::TestWithParam<LineEnd> {};

// Answers: 1, a count of 3, the output name, the three file names, then 1 to consent. File m's
// records are shifted by 40000 times (m - 1), as the assertions below work out.
TEST_P(e2eThreeFiles, AreMergedOnOneTimeAxis) {
  ScriptedRun run;
  const std::vector<Record> a = sample_records(2, 1);
  std::vector<Record> b = sample_records(1, 3);
  b[0].time = -10;
  std::vector<Record> c = sample_records(3, 4);
  c[0].time = 5;
  // Each file takes a different form (compact with CR LF, the default measurement form, compact
  // with LF), so one merge reads all three.
  run.write_data_file("a.txt", compact_layout(a, LineEnd::crlf));
  run.write_measurement("b.txt", b);
  run.write_data_file("c.txt", compact_layout(c, LineEnd::lf));
  // The parameter sets only the answers file's line ends; the data files keep the forms given
  // above.
  run.answers({"1", "3", "out", "a", "b", "c", "1"}, GetParam());
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  // The expected records: all files in answer order, each shifted by its position, joined into one
  // list.
  const std::vector<Record> merged = joined({shifted(a, 1), shifted(b, 2), shifted(c, 3)});
  // merged[2] is b's only record: -10 plus the second file's 40000 gives 39990. merged[3] is c's
  // first record: 5 plus 80000 gives 80005.
  ASSERT_EQ(merged[2].time, 39990);
  ASSERT_EQ(merged[3].time, 80005);
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged_layout(merged)));
  EXPECT_TRUE(same_bytes(result.console, Transcript()
                                             .opening()
                                             .cycle_start()
                                             .file(txt("a"), 2)
                                             .file(txt("b"), 1)
                                             .file(txt("c"), 3)
                                             .confirm(out_name)
                                             .written(out_name, 6)
                                             .bytes()));
}

// Names the instances CrLf and Lf, so a failure shows which line end the answers used.
INSTANTIATE_TEST_SUITE_P(AnswerLineEnds, e2eThreeFiles,
                         ::testing::Values(LineEnd::crlf, LineEnd::lf),
                         [](const ::testing::TestParamInfo<LineEnd>& info) {
                           return info.param == LineEnd::crlf ? "CrLf" : "Lf";
                         });

// A declined cycle (answer 0 or an empty line) starts over at the file count;
// only the records of the shorter last cycle are written.
class e2eDeclinedCycle : public ::testing::TestWithParam<const char*> {};

// Three sample files with different seeds, so the output shows which cycle's records were written.
TEST_P(e2eDeclinedCycle, OnlyTheLastCycleIsWritten) {
  ScriptedRun run;
  const std::vector<Record> a = sample_records(3, 1);
  const std::vector<Record> b = sample_records(2, 4);
  const std::vector<Record> c = sample_records(1, 6);
  run.write_measurement("a.txt", a);
  run.write_measurement("b.txt", b);
  run.write_measurement("c.txt", c);
  // The parameter declines the first cycle. The answers then resume at the file count: 1 file, the
  // output name again, c, and 1 to consent.
  run.answers({"1", "2", "out", "a", "b", GetParam(), "1", "out", "c", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  // c was the first file of its cycle, so its shift is 0 and the output is c alone. No record of a
  // or b survives the declined cycle.
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged_layout(c)));
  EXPECT_TRUE(same_bytes(result.console, Transcript()
                                             .opening()
                                             .cycle_start()
                                             .file(txt("a"), 3)
                                             .file(txt("b"), 2)
                                             .confirm(out_name)
                                             .cycle_start()
                                             .file(txt("c"), 1)
                                             .confirm(out_name)
                                             .written(out_name, 1)
                                             .bytes()));
}

// The empty answer is told apart by its first character being the terminator.
INSTANTIATE_TEST_SUITE_P(Answers, e2eDeclinedCycle, ::testing::Values("0", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return *info.param == '\0' ? "EmptyLine" : "Zero";
                         });

class e2eNoFiles : public ::testing::TestWithParam<const char*> {};

// A zero or negative count asks for no file names: the answers go straight from the output name to
// the consent.
TEST_P(e2eNoFiles, WriteAMergedFileOfCountZero) {
  ScriptedRun run;
  run.answers({"1", GetParam(), "out", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  // The whole file is the count line: 0 right-aligned in 12 characters, then CR LF.
  EXPECT_EQ(run.read_data_file("out.txt"), "           0\r\n");
  EXPECT_TRUE(same_bytes(
      result.console,
      Transcript().opening().cycle_start().confirm(out_name).written(out_name, 0).bytes()));
}

// Covers both a zero count and a negative one; the first character tells them apart in the
// instance names.
INSTANTIATE_TEST_SUITE_P(FileCounts, e2eNoFiles, ::testing::Values("0", "-2"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return *info.param == '-' ? "Negative" : "Zero";
                         });

// zero.txt and neg.txt add no records but still take positions 2 and 3, so b, as the fourth file,
// is shifted as file 4.
TEST(e2eMerge, FilesWithoutRecordsStillAdvanceTheTimeShift) {
  ScriptedRun run;
  const std::vector<Record> a = sample_records(1, 1);
  const std::vector<Record> b = sample_records(1, 2);
  run.write_measurement("a.txt", a);
  run.write_data_file("zero.txt", "0\r\n1\r\n2 3 4\r\n");  // nothing after the count is read
  run.write_data_file("neg.txt", "-5\n");
  run.write_measurement("b.txt", b);
  run.answers({"1", "4", "out", "a", "zero", "neg", "b", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  // Only a and b reach the output; b's shift comes from its position, not from the number of files
  // that had records.
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"),
                         merged_layout(joined({shifted(a, 1), shifted(b, 4)}))));
  EXPECT_TRUE(same_bytes(result.console, Transcript()
                                             .opening()
                                             .cycle_start()
                                             .file(txt("a"), 1)
                                             .file(txt("zero"), 0)
                                             .file(txt("neg"), -5)
                                             .file(txt("b"), 1)
                                             .confirm(out_name)
                                             .written(out_name, 2)
                                             .bytes()));
}

// Filling the stores exactly: 200 records in one file, and five such files,
// 1000 records in one cycle.
class e2eFullStores : public ::testing::TestWithParam<int> {};

// The parameter is the number of files, each with exactly 200 records; seeds 200 * m keep the
// files different.
TEST_P(e2eFullStores, AreWrittenWhole) {
  const int files = GetParam();
  ScriptedRun run;
  std::vector<std::string> answers = {"1", std::to_string(files), "out"};
  Transcript expected;
  expected.opening().cycle_start();
  std::vector<std::vector<Record>> merged;
  for (int m = 1; m <= files; ++m) {
    const std::string name = "f" + std::to_string(m);
    const std::vector<Record> records = sample_records(200, 200 * m);
    run.write_data_file(name + ".txt", compact_layout(records));
    answers.push_back(name);
    expected.file(txt(name), 200);
    merged.push_back(shifted(records, m));
  }
  answers.push_back("1");
  run.answers(answers);
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  expected.confirm(out_name).written(out_name, 200 * files);
  EXPECT_TRUE(same_bytes(result.console, expected.bytes()));
  const std::string written = run.read_data_file("out.txt");
  // 14 bytes for the count line plus 804 per record: with 5 files, 14 + 804 * 1000 = 804014 bytes.
  EXPECT_EQ(written.size(), 14u + 804u * 200u * static_cast<unsigned>(files));
  EXPECT_TRUE(same_bytes(written, merged_layout(joined(merged))));
}

// Names the instances after the store each parameter fills: 1 file fills a file's store, 5 fill a
// cycle's.
INSTANTIATE_TEST_SUITE_P(Files, e2eFullStores, ::testing::Values(1, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? "TwoHundredInOneFile" : "ThousandInACycle";
                         });

// One record too many for a store ends the run with the array-bounds
// diagnostic; the merged file stays as the cycle's connect left it.
struct OverflowCase {
  // Used as the instance name through the parameter-name lambda and PrintTo.
  const char* label;
  std::vector<int> record_counts;  // per measurement file
  std::string merged_before;       // the merged file's contents before the run
  // When false, no out.txt exists before the run. The test then expects an empty out.txt
  // afterwards, which the run itself creates.
  bool merged_exists;
};

// Shown by its label in test names and messages.
void PrintTo(const OverflowCase& c, std::ostream* out) {
  *out << c.label;
}

class e2eStoreOverflow : public ::testing::TestWithParam<OverflowCase> {};

// The transcript lists every file, the overflowing one included, and then stops: the diagnostic
// comes before any confirmation, so the trailing 1 is never read.
TEST_P(e2eStoreOverflow, FailsWith161AndWritesNothing) {
  const OverflowCase& c = GetParam();
  ScriptedRun run;
  if (c.merged_exists) run.write_data_file("out.txt", c.merged_before);
  std::vector<std::string> answers = {"1", std::to_string(c.record_counts.size()), "out"};
  Transcript expected;
  expected.opening().cycle_start();
  for (std::size_t i = 0; i < c.record_counts.size(); ++i) {
    const std::string name = "f" + std::to_string(i + 1);
    run.write_data_file(name + ".txt",
                        compact_layout(sample_records(c.record_counts[i], 300 * (int(i) + 1))));
    answers.push_back(name);
    expected.file(txt(name), c.record_counts[i]);
  }
  answers.push_back("1");
  run.answers(answers);
  const RunResult result = run.run();
  EXPECT_TRUE(
      failed_with(result, logged_diagnostic(161, "Program Exception - array bounds exceeded")));
  EXPECT_TRUE(same_bytes(result.console, expected.bytes()));
  // out.txt must exist and match its earlier contents: empty in the created case, the older text
  // in the other.
  EXPECT_TRUE(run.data_file_exists("out.txt"));
  EXPECT_EQ(run.read_data_file("out.txt"), c.merged_before);
}

// 201 is one record past a file's 200. Five files of 200 fill the cycle's 1000, and the sixth
// file's single record is the 1001st.
INSTANTIATE_TEST_SUITE_P(Stores, e2eStoreOverflow,
                         ::testing::Values(OverflowCase{"RecordsInAFile", {201}, "", false},
                                           OverflowCase{"RecordsInACycle",
                                                        {200, 200, 200, 200, 200, 1},
                                                        "           1\r\nolder contents\r\n",
                                                        true}),
                         [](const ::testing::TestParamInfo<OverflowCase>& info) {
                           return info.param.label;
                         });

// The old file holds four records plus a trailing line. The new file must equal the one record's
// layout exactly, so the old tail is cut off.
TEST(e2eMerge, LongerExistingMergedFileIsCutToTheNewContents) {
  ScriptedRun run;
  run.write_data_file("out.txt", merged_layout(sample_records(4, 1)) + "trailing bytes\r\n");
  const std::vector<Record> a = sample_records(1, 9);
  run.write_measurement("a.txt", a);
  run.answers({"1", "1", "out", "a", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged_layout(a)));
}

// Measurement files written by hand in the free forms a value may take.
TEST(e2eMerge, MeasurementValuesInFreeForms) {
  ScriptedRun run;
  // CR LF line ends; blank lines; extra values after the count and after a
  // time value are ignored; a null value in the first file keeps the store's
  // initial 0; repeat forms.
  run.write_data_file("first.txt",
                      "\r\n"
                      "2 99 98\r\n"
                      "   \r\n"
                      "7 123\r\n"
                      "1,,3, 61*0\r\n"
                      "\r\n"
                      "8\r\n"
                      "10*1 54*2\r\n");
  // LF line ends and no line end after the last line; reals are truncated; a
  // null value keeps what the first file left at that place of the store; a
  // slash keeps the remaining channels of the record as they were.
  run.write_data_file("second.txt",
                      "2\n"
                      "2.5\n"
                      "-2.7 5,,61*4\n"
                      "-10\n"
                      "5 6 / 7");
  run.answers({"1", "2", "out", "first", "second", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));

  // Four records: first.txt's two, then second.txt's two shifted by 40000. Channels not set below
  // stay 0.
  std::vector<Record> expected(4);
  expected[0].time = 7;
  // Channel 2 is null in "1,,3, 61*0", so it keeps the store's initial 0.
  expected[0].values[0] = 1;
  expected[0].values[2] = 3;
  expected[1].time = 8;
  for (int channel = 1; channel <= 64; ++channel) {
    expected[1].values[channel - 1] = channel <= 10 ? 1 : 2;
    expected[2].values[channel - 1] = 4;
  }
  // 2.5 truncates to 2, and second.txt's shift of 40000 gives 40002.
  expected[2].time = 40002;
  // -2.7 truncates toward zero to -2.
  expected[2].values[0] = -2;
  expected[2].values[1] = 5;
  // The null third value keeps 3, which first.txt's first record left in that slot. Records at the
  // same position in a cycle therefore share a store slot.
  expected[2].values[2] = 3;
  // The slash after "5 6" keeps channels 3 to 64 as first.txt's second record left them, and the 7
  // after the slash is ignored.
  expected[3] = expected[1];
  // -10 plus the shift of 40000 gives 39990.
  expected[3].time = 39990;
  expected[3].values[0] = 5;
  expected[3].values[1] = 6;
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged_layout(expected)));
  EXPECT_TRUE(same_bytes(result.console, Transcript()
                                             .opening()
                                             .cycle_start()
                                             .file(txt("first"), 2)
                                             .file(txt("second"), 2)
                                             .confirm(out_name)
                                             .written(out_name, 4)
                                             .bytes()));
}

// As the only file, m.txt gets shift 0. Its extreme times and values must therefore survive
// reading and writing unchanged, byte for byte.
TEST(e2eMerge, MergedFileReadBackAloneGivesItselfAgain) {
  ScriptedRun run;
  std::vector<Record> records = sample_records(3, 1);
  records[0].time = INT_MIN;
  records[0].values[0] = INT_MIN;
  records[1].time = INT_MAX;
  records[1].values[63] = INT_MAX;
  // A record of all-zero values checks that the zero fill is written like any other value.
  records[2].values.fill(0);
  const std::string merged = merged_layout(records);
  run.write_data_file("m.txt", merged);
  run.answers({"1", "1", "out", "m", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged));
}

// Any confirmation answer other than 0 consents.
class e2eConsent : public ::testing::TestWithParam<const char*> {};

// The parameter is the confirmation answer; both -1 and 5 must write the file.
TEST_P(e2eConsent, WritesTheMergedFile) {
  ScriptedRun run;
  const std::vector<Record> a = sample_records(1, 1);
  run.write_measurement("a.txt", a);
  run.answers({"1", "1", "out", "a", GetParam()});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged_layout(a)));
  EXPECT_TRUE(same_bytes(result.console, Transcript()
                                             .opening()
                                             .cycle_start()
                                             .file(txt("a"), 1)
                                             .confirm(out_name)
                                             .written(out_name, 1)
                                             .bytes()));
}

INSTANTIATE_TEST_SUITE_P(Answers, e2eConsent, ::testing::Values("-1", "5"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return *info.param == '-' ? "MinusOne" : "Five";
                         });

// The console input unit is connected to the answers file, so its failures
// name unit -3 and that file's host path.
TEST(e2eMerge, ConfirmationYesFailsWith64OnTheAnswersFile) {
  ScriptedRun run;
  // With 0 files, "yes" is the first answer that must read as a number. It fails at the
  // confirmation, after out.txt has already been created.
  run.answers({"1", "0", "out", "yes"});
  const RunResult result = run.run();
  EXPECT_TRUE(failed_with(
      result, logged_diagnostic(64, "input conversion error", -3, run.answers_path().string())));
  // out.txt exists but is empty: it was opened before the confirmation failed.
  EXPECT_EQ(run.read_data_file("out.txt"), "");
  EXPECT_TRUE(
      same_bytes(result.console, Transcript().opening().cycle_start().confirm(out_name).bytes()));
}

// Answers that come through a pipe end where the pipe ends, as a file does:
// the console input unit must not hold the pipe's writing end itself.
TEST(e2eMerge, AnswersThroughAPipeEndWhereThePipeEnds) {
  ScriptedRun run;
  // Replaces the answers file with a FIFO at the same path, so the run reads its answers from a
  // pipe.
  std::filesystem::remove(run.answers_path());
  ASSERT_EQ(::mkfifo(run.answers_path().c_str(), 0600), 0);
  std::jthread writer([path = run.answers_path()] {
    // Wait for the program to open the pipe for reading, but not forever.
    int fd = -1;
    // A non-blocking open for writing fails while no reader has the FIFO open. Retrying every 10
    // ms, up to 2000 times, waits at most about 20 seconds.
    for (int tries = 0; fd < 0 && tries < 2000; ++tries) {
      fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // If the program never opened the pipe, nothing is written, and the checks below fail on the
    // run's result.
    if (fd < 0) return;
    // Answers up to the output name only. Closing the write end afterwards makes the
    // confirmation's read meet end-of-file.
    const std::string answers = "1\r\n0\r\nout\r\n";
    (void)!::write(fd, answers.data(), answers.size());
    ::close(fd);
  });
  const RunResult result = run.run();
  // Joined before checking, so the writer has finished or given up before the result is examined.
  writer.join();
  EXPECT_TRUE(failed_with(
      result, logged_diagnostic(24, "end-of-file during read", -3, run.answers_path().string())));
  EXPECT_TRUE(
      same_bytes(result.console, Transcript().opening().cycle_start().confirm(out_name).bytes()));
}

// The count says 2 but only one file name follows, so reading the second name meets end-of-file.
TEST(e2eMerge, AnswersEndingEarlyFailWith24) {
  ScriptedRun run;
  run.write_measurement("a.txt", sample_records(1, 1));
  run.answers({"1", "2", "out", "a"});
  const RunResult result = run.run();
  EXPECT_TRUE(failed_with(
      result, logged_diagnostic(24, "end-of-file during read", -3, run.answers_path().string())));
  // out.txt is empty: it was created for the cycle before the answers ran out.
  EXPECT_EQ(run.read_data_file("out.txt"), "");
  // The transcript ends at the question for the second file's name, the read that hit end-of-file.
  EXPECT_TRUE(
      same_bytes(result.console,
                 Transcript().opening().cycle_start().file(txt("a"), 1).source_question().bytes()));
}

}  // namespace
}  // namespace e2e
