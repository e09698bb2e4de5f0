// End-to-end runs on a machine where drive d: has no folder yet.
#include <gtest/gtest.h>

#include <filesystem>

#include "expected_output.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Without MAPMERGE_DRIVE_D the drive is its default folder: made at start,
// so the first failure is about the file the operator named.
TEST(e2eFirstRun, MissingDefaultDriveIsMadeWithItsDataFolder) {
  ScriptedRun run;
  const fs::path data = run.xdg_data_home() / "mapmerge" / "drives" / "d" / "data" / "map";
  ASSERT_FALSE(fs::exists(run.xdg_data_home()));
  run.answers({"1", "1", "out", "run01"});
  const RunResult result = run.run({.set_drive_variable = false});
  EXPECT_TRUE(
      failed_with(result, logged_diagnostic(29, "file not found", 7, "d:\\data\\map\\run01.txt")));
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_TRUE(fs::exists(data / "out.txt"));  // named before the failure, so kept
}

TEST(e2eFirstRun, MappedDriveIsNeverMade) {
  ScriptedRun run;
  const fs::path mapped = run.root() / "not-there";
  run.answers({"1", "1", "out", "run01"});
  const RunResult result = run.run(
      {.set_drive_variable = false, .environment = {"MAPMERGE_DRIVE_D=" + mapped.string()}});
  EXPECT_TRUE(
      failed_with(result, logged_diagnostic(29, "file not found", 8, "d:\\data\\map\\out.txt")));
  EXPECT_FALSE(fs::exists(mapped));
  EXPECT_FALSE(fs::exists(run.xdg_data_home()));
}

}  // namespace
}  // namespace e2e
