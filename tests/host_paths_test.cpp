// End-to-end runs with the console units and the diagnostic log at host
// paths from the environment: such a path names exactly the file its bytes
// name, whatever a name typed in the dialog would become.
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

std::string txt(std::string_view typed) {
  return full_name(typed, txt_extension);
}

struct HostPathCase {
  const char* label;
  const char* folder;     // made below the run's folder first; "" for none
  const char* bystander;  // an existing file that must keep its contents
  std::string path;       // below the run's folder
};

void PrintTo(const HostPathCase& c, std::ostream* out) {
  *out << c.label;
}

const std::string long_folder(200, 'f');

const HostPathCase host_path_cases[] = {
    {"NoCaseMatching", "", "REPORT.TXT", "report.txt"},
    // Decoded as code page 932, the UTF-8 bytes of "café" would be "cafﾃｩ".
    {"NoCodePageDecoding", "", "caf\xEF\xBE\x83\xEF\xBD\xA9.txt", "caf\xC3\xA9.txt"},
    {"BackslashIsNoSeparator", "a", "a/b.txt", "a\\b.txt"},
    {"ColonIsNoDrive", "", "", "c:console.txt"},
    // Cut at 256 bytes, the path would name the bystander.
    {"LongPathIsNotCut", long_folder.c_str(), "", long_folder + "/" + std::string(100, 'g')},
};

class e2eHostPath : public ::testing::TestWithParam<HostPathCase> {
 protected:
  // Makes the folder and the bystander; returns the absolute path.
  std::string prepare(const ScriptedRun& run) const {
    const HostPathCase& c = GetParam();
    if (*c.folder != '\0') fs::create_directories(run.root() / c.folder);
    if (*c.bystander != '\0') ScriptedRun::write_file(run.root() / c.bystander, "old");
    return (run.root() / c.path).string();
  }
  void expect_bystander_kept(const ScriptedRun& run) const {
    const HostPathCase& c = GetParam();
    if (*c.bystander != '\0') {
      EXPECT_EQ(ScriptedRun::read_file(run.root() / c.bystander), "old");
    }
  }
};

TEST_P(e2eHostPath, ConsoleOutputGoesToThatFile) {
  ScriptedRun run;
  const std::string path = prepare(run);
  run.write_measurement("a.txt", sample_records(1, 1));
  run.answers({"1", "1", "out", "a", "1"});
  const RunResult result = run.run({.environment = {{"TIXO_TYPE", path}}});
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(ScriptedRun::read_file(path), Transcript()
                                                           .opening()
                                                           .cycle_start()
                                                           .file(txt("a"), 1)
                                                           .confirm(txt("out"))
                                                           .written(txt("out"), 1)
                                                           .bytes()));
  expect_bystander_kept(run);
}

TEST_P(e2eHostPath, AnswersComeFromThatFile) {
  ScriptedRun run;
  const std::string path = prepare(run);
  run.write_measurement("a.txt", sample_records(1, 1));
  ScriptedRun::write_file(path, "1\r\n1\r\nout\r\na\r\n1\r\n");
  const RunResult result = run.run({.environment = {{"TIXO_ACCEPT", path}}});
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged_layout(sample_records(1, 1))));
  expect_bystander_kept(run);
}

TEST_P(e2eHostPath, DiagnosticsAreLoggedInThatFile) {
  ScriptedRun run;
  const std::string path = prepare(run);
  run.answers({"1", "1", "out", "nosuch"});
  const RunResult result = run.run({.environment = {{"TIXO_DIAGNOSTIC_LOG_FILE", path}}});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(same_bytes(ScriptedRun::read_file(path),
                         logged_diagnostic(29, "file not found", 7, "d:\\data\\map\\nosuch.txt")));
  expect_bystander_kept(run);
}

INSTANTIATE_TEST_SUITE_P(Paths, e2eHostPath, ::testing::ValuesIn(host_path_cases),
                         [](const ::testing::TestParamInfo<HostPathCase>& info) {
                           return info.param.label;
                         });

// Diagnostics show the path in code page 932, "?" for a character it lacks.
TEST(e2eHostPaths, DiagnosticShowsThePathConvertedForDisplay) {
  ScriptedRun run;
  const fs::path folder = run.root() / "caf\xC3\xA9";
  fs::create_directories(folder);
  const std::string answers = (folder / "answers.txt").string();
  ScriptedRun::write_file(answers, "1\r\n0\r\nout\r\nyes\r\n");
  const RunResult result = run.run({.environment = {{"TIXO_ACCEPT", answers}}});
  EXPECT_TRUE(failed_with(result, logged_diagnostic(64, "input conversion error", -3,
                                                    run.root().string() + "/caf?/answers.txt")));
}

// A path whose folder is missing is a clear failure on its unit; no other
// file is written in its place.
TEST(e2eHostPaths, ConsoleFileInAMissingFolderFailsWith29) {
  ScriptedRun run;
  const std::string path = (run.root() / "missing" / "console.txt").string();
  run.answers({"1"});
  const RunResult result = run.run({.environment = {{"TIXO_TYPE", path}}});
  EXPECT_TRUE(failed_with(result, logged_diagnostic(29, "file not found", -2, path)));
  EXPECT_FALSE(fs::exists(run.root() / "missing"));
}

}  // namespace
}  // namespace e2e
