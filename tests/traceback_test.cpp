// End-to-end runs about the traceback of a diagnostic: where it ends, its
// long form, and the switch that leaves it out.
#include <gtest/gtest.h>

#include <string>

#include "expected_output.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

const std::string missing_file_line =
    logged_diagnostic(29, "file not found", 7, "d:\\data\\map\\nosuch.txt");

RunResult missing_file_run(std::vector<std::string> environment) {
  ScriptedRun run;
  run.answers({"1", "1", "out", "nosuch"});
  RunOptions options;
  options.stack_trace = true;
  options.environment = std::move(environment);
  return run.run(options);
}

TEST(e2eTraceback, EndsAtTheDialogThreadsEntryRoutine) {
  const RunResult result = missing_file_run({});
  EXPECT_EQ(result.exit_status, 1);
  ASSERT_TRUE(result.diag.ends_with("\r\n"));
  const std::size_t last_row = result.diag.rfind("\r\n", result.diag.size() - 3) + 2;
  const std::string last = result.diag.substr(last_row);
  EXPECT_TRUE(last.starts_with("mapmerge ")) << result.diag;
  EXPECT_EQ(last.substr(29, 19), "run_dialog_thread  ") << result.diag;
  // Nothing of the thread library: every row is the program's own.
  for (std::size_t at = result.diag.find("\r\nmapmerge "); at != std::string::npos;
       at = result.diag.find("\r\n", at + 2)) {
    if (at + 2 < result.diag.size()) {
      EXPECT_TRUE(result.diag.compare(at + 2, 9, "mapmerge ") == 0) << result.diag;
    }
  }
}

TEST(e2eTraceback, LongFormGivesTheHeaderAndABlockPerFrame) {
  const RunResult result = missing_file_run({"TIXO_ENABLE_VERBOSE_STACK_TRACE=yes"});
  EXPECT_EQ(result.exit_status, 1);
  const std::string start = missing_file_line +
                            "Traceback symbolic or hex stack dump follows:\r\n\r\n"
                            "--------- Frame # 1 ---";
  ASSERT_TRUE(same_bytes(result.diag.substr(0, start.size()), start));
  for (const char* field : {"\r\nImage       mapmerge\r\n", "\r\nRoutine     ", "\r\nSource      ",
                            "\r\nLine        ", "\r\nPC          ", "\r\nReturn      ",
                            "\r\nFrame       ", "\r\nStack       ", "\r\nParameters  "}) {
    EXPECT_NE(result.diag.find(field), std::string::npos) << field;
  }
  EXPECT_NE(result.diag.find("\r\nRoutine     run_dialog_thread\r\n"), std::string::npos);
  EXPECT_EQ(result.diag.find("Image              PC"), std::string::npos);
}

TEST(e2eTraceback, SwitchedOffLeavesTheLineAlone) {
  const RunResult result = missing_file_run({"TIXO_DISABLE_STACK_TRACE=yes"});
  EXPECT_TRUE(failed_with(result, missing_file_line));
}

}  // namespace
}  // namespace e2e
