// End-to-end runs on measurement files far larger than any record: a line
// longer than the largest record buffer ends the run with "input record too
// long" (22), and a huge file is read only as far as its count asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "expected_output.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A file of zero bytes without end is one line that never ends: the buffer
// stops growing at its bound and the run ends with 22, not with the process
// killed for memory. A regular file of one long line of digits does the same.
class e2eEndlessLine : public ::testing::TestWithParam<const char*> {};

TEST_P(e2eEndlessLine, EndsWith22ForUnit7) {
  ScriptedRun run;
  if (std::string(GetParam()) == "zero_device") {
    fs::create_symlink("/dev/zero", run.data_folder() / "a.txt");
  } else {
    run.write_data_file("a.txt", std::string(24u << 20, '7'));
  }
  run.answers({"1", "1", "out", "a"});
  const RunResult result = run.run();
  EXPECT_TRUE(failed_with(
      result, logged_diagnostic(22, "input record too long", 7, "d:\\data\\map\\a.txt")));
  EXPECT_EQ(run.read_data_file("out.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(Sources, e2eEndlessLine,
                         ::testing::Values("zero_device", "file_of_digits"),
                         [](const auto& info) { return std::string(info.param); });

// A 2 GB sparse file whose count is 3: three records, then a hole of zero
// bytes without a line end. Reading past the third record would meet a line
// longer than any buffer and end with 22; the run ends normally instead,
// having read only the first block of the file.
TEST(e2eBigFile, SparseFileIsReadOnlyAsFarAsItsCount) {
  ScriptedRun run;
  const std::vector<Record> a = sample_records(3, 1);
  run.write_measurement("a.txt", a);
  fs::resize_file(run.data_folder() / "a.txt", std::uintmax_t{2} << 30);
  run.answers({"1", "1", "out", "a", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(run.read_data_file("out.txt"), merged_layout(shifted(a, 1))));
}

}  // namespace
}  // namespace e2e
