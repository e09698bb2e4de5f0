// End-to-end runs about the files a run touches: how typed names become files
// in the data folder of drive d:, what connecting the merged file and the
// measurement files does to them, and the diagnostics of files that cannot be
// opened.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "expected_output.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The sentence that the window shows for a file held open elsewhere.
constexpr const char* sharing_sentence =
    "The file is open elsewhere and may not be shared that way.";

std::string txt(std::string_view typed) {
  return full_name(typed, txt_extension);
}

TEST(e2eFiles, MissingMeasurementFileFailsWith29ForUnit7) {
  ScriptedRun run;
  run.answers({"1", "1", "out", "nosuch"});
  const RunResult result = run.run();
  EXPECT_TRUE(
      failed_with(result, logged_diagnostic(29, "file not found", 7, "d:\\data\\map\\nosuch.txt")));
  // The report that names the file is the last line shown.
  EXPECT_TRUE(same_bytes(result.console,
                         Transcript().opening().cycle_start().file_named(txt("nosuch")).bytes()));
  EXPECT_TRUE(run.data_file_exists("out.txt"));
  EXPECT_EQ(run.read_data_file("out.txt"), "");
}

// With TIXO_DISABLE_STACK_TRACE not set, a severe diagnostic carries its
// traceback: the header line, then the call rows.
TEST(e2eFiles, DiagnosticWithTracebackStartsWithItsLineAndTheHeader) {
  ScriptedRun run;
  run.answers({"1", "1", "out", "nosuch"});
  const RunResult result = run.run({.stack_trace = true});
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 1);
  const std::string expected_start =
      logged_diagnostic(29, "file not found", 7, "d:\\data\\map\\nosuch.txt") +
      "Image              PC        Routine            Line        Source             \r\n";
  EXPECT_TRUE(same_bytes(result.diag.substr(0, expected_start.size()), expected_start));
  EXPECT_GT(result.diag.size(), expected_start.size()) << "no call rows";
}

TEST(e2eFiles, MissingDataFolderFailsWith29ForUnit8AndCreatesNothing) {
  ScriptedRun run(DataFolder::absent);
  run.answers({"1", "1", "out", "a"});
  const RunResult result = run.run();
  EXPECT_TRUE(
      failed_with(result, logged_diagnostic(29, "file not found", 8, "d:\\data\\map\\out.txt")));
  EXPECT_TRUE(same_bytes(result.console, Transcript().opening().cycle_start().bytes()));
  EXPECT_TRUE(fs::is_empty(run.drive()));
}

// Three cycles: a new name declined, an existing file's name declined, then a
// third name written. Unit 8 moves from file to file; the declined files stay
// as their connect left them.
TEST(e2eFiles, DeclinedMergedFilesStayAsTheirConnectLeftThem) {
  ScriptedRun run;
  const std::string old_contents = "old contents\r\nkept\r\n";
  run.write_data_file("old.txt", old_contents);
  const std::vector<Record> a = sample_records(2, 1);
  run.write_measurement("a.txt", a);
  run.answers({"1", "0", "first", "0", "0", "old", "0", "1", "final", "a", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(run.data_file_exists("first.txt"));
  EXPECT_EQ(run.read_data_file("first.txt"), "");
  EXPECT_EQ(run.read_data_file("old.txt"), old_contents);
  EXPECT_TRUE(same_bytes(run.read_data_file("final.txt"), merged_layout(a)));
  EXPECT_TRUE(same_bytes(result.console, Transcript()
                                             .opening()
                                             .cycle_start()
                                             .confirm(txt("first"))
                                             .cycle_start()
                                             .confirm(txt("old"))
                                             .cycle_start()
                                             .file(txt("a"), 2)
                                             .confirm(txt("final"))
                                             .written(txt("final"), 2)
                                             .bytes()));
}

// The same merged file named again in the next cycle, as typed or in other
// case: the connection stays on that one file and it gets the contents.
class e2eSameMergedName : public ::testing::TestWithParam<const char*> {};

TEST_P(e2eSameMergedName, KeepsTheOneFile) {
  const std::string second_name = GetParam();
  ScriptedRun run;
  const std::vector<Record> a = sample_records(1, 1);
  const std::vector<Record> b = sample_records(2, 10);
  run.write_measurement("a.txt", a);
  run.write_measurement("b.txt", b);
  run.answers({"1", "1", "out", "a", "0", "1", second_name, "b", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged_layout(b)));
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(run.data_folder()), {}).size(), 3u)
      << "a second merged file was created";
  EXPECT_TRUE(same_bytes(result.console, Transcript()
                                             .opening()
                                             .cycle_start()
                                             .file(txt("a"), 1)
                                             .confirm(txt("out"))
                                             .cycle_start()
                                             .file(txt("b"), 2)
                                             .confirm(txt(second_name))
                                             .written(txt(second_name), 2)
                                             .bytes()));
}

INSTANTIATE_TEST_SUITE_P(AsTypedOrInOtherCase, e2eSameMergedName, ::testing::Values("out", "OUT"));

TEST(e2eFiles, ReadOnlyMeasurementFileIsReadNormally) {
  ScriptedRun run;
  const std::vector<Record> a = sample_records(3, 1);
  run.write_measurement("a.txt", a);
  fs::permissions(run.data_folder() / "a.txt", fs::perms(0444));
  run.answers({"1", "1", "out", "a", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged_layout(a)));
}

TEST(e2eFiles, ReadOnlyMergedFileFailsWith47AtItsFirstLine) {
  ScriptedRun run;
  const std::string old_contents = "           9\r\nold\r\n";
  run.write_data_file("ro.txt", old_contents);
  fs::permissions(run.data_folder() / "ro.txt", fs::perms(0444));
  run.answers({"1", "0", "ro", "1"});
  const RunResult result = run.run();
  EXPECT_TRUE(failed_with(
      result, logged_diagnostic(47, "write to READONLY file", 8, "d:\\data\\map\\ro.txt")));
  EXPECT_EQ(run.read_data_file("ro.txt"), old_contents);
  EXPECT_TRUE(same_bytes(
      result.console,
      Transcript().opening().cycle_start().confirm(txt("ro")).created(txt("ro")).bytes()));
}

// A merged name that is a dangling symbolic link names a file that exists
// and cannot be replaced: the link stays dangling, nothing is made where it
// points.
TEST(e2eFiles, DanglingLinkAsTheMergedFileFailsWith10) {
  ScriptedRun run;
  const fs::path target = run.root() / "gone.txt";
  fs::create_symlink(target, run.data_folder() / "link.txt");
  run.answers({"1", "1", "link", "a"});
  const RunResult result = run.run();
  EXPECT_TRUE(failed_with(result, logged_diagnostic(10, "cannot overwrite existing file", 8,
                                                    "d:\\data\\map\\link.txt")));
  EXPECT_TRUE(same_bytes(result.console, Transcript().opening().cycle_start().bytes()));
  EXPECT_TRUE(fs::is_symlink(run.data_folder() / "link.txt"));
  EXPECT_FALSE(fs::exists(target));
}

TEST(e2eFiles, MeasurementFileNamedLikeTheMergedFileFailsWith30) {
  ScriptedRun run;
  const std::string contents = merged_layout(sample_records(1, 1));
  run.write_data_file("same.txt", contents);
  run.answers({"1", "1", "same", "same"});
  const RunResult result = run.run();
  EXPECT_TRUE(
      failed_with(result, logged_diagnostic(30, "open failure", 7, "d:\\data\\map\\same.txt")));
  // The system's text comes first, in a box of the window.
  EXPECT_NE(result.window.find("tixo: "), std::string::npos) << result.window;
  EXPECT_NE(result.window.find(sharing_sentence), std::string::npos) << result.window;
  EXPECT_TRUE(same_bytes(result.console,
                         Transcript().opening().cycle_start().file_named(txt("same")).bytes()));
  EXPECT_EQ(run.read_data_file("same.txt"), contents);
}

TEST(e2eFiles, FileHeldForWritingByAnotherProcessFailsWith30) {
  ScriptedRun run;
  run.write_measurement("held.txt", sample_records(1, 1));
  const int fd = open((run.data_folder() / "held.txt").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
  run.answers({"1", "1", "out", "held"});
  const RunResult result = run.run();
  close(fd);
  EXPECT_TRUE(
      failed_with(result, logged_diagnostic(30, "open failure", 7, "d:\\data\\map\\held.txt")));
  EXPECT_NE(result.window.find("tixo: "), std::string::npos) << result.window;
  EXPECT_NE(result.window.find(sharing_sentence), std::string::npos) << result.window;
}

struct InvalidNameCase {
  const char* label;
  std::vector<std::string> answers;
  int unit;
  const char* file;
  bool measurement;  // the invalid name is the measurement file's
};

// Shown by its label in test names and messages.
void PrintTo(const InvalidNameCase& c, std::ostream* out) {
  *out << c.label;
}

class e2eInvalidName : public ::testing::TestWithParam<InvalidNameCase> {};

TEST_P(e2eInvalidName, FailsWith43) {
  const InvalidNameCase& c = GetParam();
  ScriptedRun run;
  run.answers(c.answers);
  const RunResult result = run.run();
  EXPECT_TRUE(
      failed_with(result, logged_diagnostic(43, "file name specification error", c.unit, c.file)));
  Transcript expected;
  expected.opening().cycle_start();
  if (c.measurement) expected.file_named(txt(c.answers[3]));
  EXPECT_TRUE(same_bytes(result.console, expected.bytes()));
}

INSTANTIATE_TEST_SUITE_P(
    Names, e2eInvalidName,
    ::testing::Values(
        InvalidNameCase{"MergedStar", {"1", "1", "a*", "x"}, 8, "d:\\data\\map\\a*.txt", false},
        InvalidNameCase{
            "MeasurementQuestion", {"1", "1", "out", "a?b"}, 7, "d:\\data\\map\\a?b.txt", true}),
    [](const ::testing::TestParamInfo<InvalidNameCase>& info) { return info.param.label; });

// Kind 3 leaves the extension as four NUL bytes: they show in the console
// lines, and the files connected are the names without any extension.
TEST(e2eFiles, KindOtherThanOneOrTwoUsesNamesWithoutExtension) {
  ScriptedRun run;
  const std::vector<Record> a = sample_records(2, 1);
  run.write_measurement("abc", a);
  run.answers({"3", "1", "out", "abc", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  const std::string source = full_name("abc", no_extension);
  const std::string merged = full_name("out", no_extension);
  EXPECT_NE(result.console.find(std::string("d:\\data\\map\\abc\0\0\0\0 ", 20)), std::string::npos);
  EXPECT_TRUE(same_bytes(result.console, Transcript()
                                             .opening()
                                             .cycle_start()
                                             .file(source, 2)
                                             .confirm(merged)
                                             .written(merged, 2)
                                             .bytes()));
  EXPECT_TRUE(same_bytes(run.read_data_file("out"), merged_layout(a)));
}

// ".." steps never climb above the drive's root folder: the names below lead
// to files in the drive's own folder, not to the decoy beside it.
TEST(e2eFiles, DotDotStepsStayInsideTheDriveFolder) {
  ScriptedRun run;
  const std::vector<Record> inside = sample_records(1, 1);
  ScriptedRun::write_file(run.drive() / "m.txt", merged_layout(inside));
  ScriptedRun::write_file(run.root() / "m.txt", merged_layout(sample_records(1, 50)));
  run.answers({"1", "1", "..\\..\\..\\zz", "..\\..\\..\\m", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(ScriptedRun::read_file(run.drive() / "zz.txt"), merged_layout(inside)));
  EXPECT_FALSE(fs::exists(run.root() / "zz.txt"));
  EXPECT_FALSE(run.data_file_exists("zz.txt"));
  const std::string merged = txt("..\\..\\..\\zz");
  EXPECT_TRUE(same_bytes(result.console, Transcript()
                                             .opening()
                                             .cycle_start()
                                             .file(txt("..\\..\\..\\m"), 1)
                                             .confirm(merged)
                                             .written(merged, 1)
                                             .bytes()));
}

TEST(e2eFiles, NamesMatchFilesOnDiskIgnoringCase) {
  ScriptedRun run;
  const std::vector<Record> a = sample_records(2, 1);
  run.write_measurement("ABC.STT", a);
  run.answers({"2", "1", "out", "abc", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(run.read_data_file("out.stt"), merged_layout(a)));
  EXPECT_TRUE(same_bytes(result.console, Transcript()
                                             .opening()
                                             .cycle_start()
                                             .file(full_name("abc", stt_extension), 2)
                                             .confirm(full_name("out", stt_extension))
                                             .written(full_name("out", stt_extension), 2)
                                             .bytes()));
}

// Names typed in code page 932 denote their UTF-8 namesakes on disk; the
// second byte 0x5C of 表 and ソ is no folder separator.
TEST(e2eFiles, JapaneseNamesOpenTheirNamesakesOnDisk) {
  ScriptedRun run;
  const std::vector<Record> a = sample_records(2, 1);
  run.write_measurement("表.txt", a);
  run.answers({"1", "1", cp932("ソ"), cp932("表"), "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(run.read_data_file("ソ.txt"), merged_layout(a)));
  EXPECT_TRUE(same_bytes(result.console, Transcript()
                                             .opening()
                                             .cycle_start()
                                             .file(txt(cp932("表")), 2)
                                             .confirm(txt(cp932("ソ")))
                                             .written(txt(cp932("ソ")), 2)
                                             .bytes()));
}

TEST(e2eFiles, DriveWithoutVariableIsItsFolderUnderXdgDataHome) {
  ScriptedRun run;
  const fs::path data = run.xdg_data_home() / "mapmerge" / "drives" / "d" / "data" / "map";
  fs::create_directories(data);
  const std::vector<Record> a = sample_records(1, 1);
  ScriptedRun::write_file(data / "a.txt", merged_layout(a));
  run.answers({"1", "1", "out", "a", "1"});
  const RunResult result = run.run({.set_drive_variable = false});
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(ScriptedRun::read_file(data / "out.txt"), merged_layout(a)));
  EXPECT_FALSE(run.data_file_exists("out.txt"));
}

}  // namespace
}  // namespace e2e
