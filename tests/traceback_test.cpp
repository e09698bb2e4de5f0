// End-to-end runs about the traceback of a diagnostic: where it ends, its
// long form, and the switch that leaves it out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The addresses of one field of every block of a long-form traceback, in
// frame order: the hexadecimal after the segment ("0033:").
std::vector<unsigned long long> field_addresses(const std::string& diag, const std::string& label) {
  std::vector<unsigned long long> addresses;
  const std::string start = "\r\n" + label;
  for (std::size_t at = diag.find(start); at != std::string::npos; at = diag.find(start, at + 1)) {
    const std::size_t colon = diag.find(':', at);
    addresses.push_back(std::stoull(diag.substr(colon + 1, 16), nullptr, 16));
  }
  return addresses;
}

// A frame returns into the frame after it, to the instruction after the call
// that the caller's PC points into (the PC is the byte before the return
// address). A routine inlined into its caller shares the caller's frame, its
// PC and its return address.
TEST(e2eTraceback, LongFormReturnAddressIsWhereTheCallerGoesOn) {
  const RunResult result = missing_file_run({"TIXO_ENABLE_VERBOSE_STACK_TRACE=yes"});
  EXPECT_EQ(result.exit_status, 1);
  const std::vector<unsigned long long> pcs = field_addresses(result.diag, "PC          ");
  const std::vector<unsigned long long> returns = field_addresses(result.diag, "Return      ");
  ASSERT_EQ(pcs.size(), returns.size());
  ASSERT_GE(pcs.size(), 3u) << result.diag;
  std::size_t calls = 0;
  for (std::size_t k = 0; k + 1 < pcs.size(); ++k) {
    if (pcs[k + 1] == pcs[k]) {
      EXPECT_EQ(returns[k], returns[k + 1]) << "inlined frame " << k + 1 << "\n" << result.diag;
    } else {
      EXPECT_EQ(returns[k], pcs[k + 1] + 1) << "frame " << k + 1 << "\n" << result.diag;
      ++calls;
    }
  }
  EXPECT_GE(calls, 2u) << result.diag;
  // The dialog thread's entry routine returns into the thread library.
  EXPECT_NE(returns.back(), 0u);
}

TEST(e2eTraceback, SwitchedOffLeavesTheLineAlone) {
  const RunResult result = missing_file_run({"TIXO_DISABLE_STACK_TRACE=yes"});
  EXPECT_TRUE(failed_with(result, missing_file_line));
}

}  // namespace
}  // namespace e2e
