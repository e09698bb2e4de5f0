// End-to-end runs of `mapmerge --merge` that are interrupted while they
// write a 1000-record output: by a signal, by the file-size limit, by a
// full disk. Each leaves the output exactly as it was and no temporary
// file beside it.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "merge_inputs.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view old_output = "the output as it was\r\n";

// A run's folder with five files of 200 records and an output folder that
// holds only out.txt, with old_output in it.
struct Interrupted {
  ScriptedRun run;
  std::vector<std::string> inputs = write_inputs(run.root() / "in", 5, 200);
  fs::path folder = run.root() / "out";
  fs::path output = folder / "out.txt";

  Interrupted() {
    fs::create_directories(folder);
    ScriptedRun::write_file(output, old_output);
  }
  std::vector<std::string> arguments() const {
    return merge_arguments(output.string(), inputs, {"--force"});
  }
};

class e2eMergeCommandSignal : public ::testing::TestWithParam<int> {};

// The run is held with half of its temporary file written; the signal
// removes that file and ends the run, killed by the signal as a shell
// expects (a loop stops there).
TEST_P(e2eMergeCommandSignal, WhileWritingLeavesTheOutputAsItWas) {
  if (const char* caveat = held_run_signal_caveat()) GTEST_SKIP() << caveat;
  const int signal_number = GetParam();
  Interrupted merge;
  const fs::path marker = merge.run.root() / "paused";
  const int pid = start_held_run(merge.run, {.arguments = merge.arguments()}, marker);
  const std::set<std::string> while_writing = folder_entries(merge.folder);
  ::kill(pid, signal_number);
  const RunResult result = merge.run.finish(pid);

  ASSERT_TRUE(fs::exists(marker)) << result.errors;
  ASSERT_EQ(while_writing.size(), 2u);  // out.txt and the temporary file
  const std::string temporary = *while_writing.begin();
  EXPECT_TRUE(temporary.starts_with(".out.txt.mapmerge-")) << temporary;
  EXPECT_EQ(temporary.size(), std::string(".out.txt.mapmerge-XXXXXX").size());
  EXPECT_EQ(result.signal, signal_number) << result.errors;
  EXPECT_EQ(ScriptedRun::read_file(merge.output), old_output);
  EXPECT_EQ(folder_entries(merge.folder), std::set<std::string>{"out.txt"});
  EXPECT_TRUE(result.errors.ends_with("did not write " + merge.output.string() + ": interrupted\n"))
      << result.errors;
}

INSTANTIATE_TEST_SUITE_P(Interruptions, e2eMergeCommandSignal,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// The file-size limit (ulimit -f, in blocks of 1024 bytes) is far below
// the output's size: the write fails, the run says so and ends with 1.
TEST(e2eMergeCommandLimits, FileSizeLimitLeavesTheOutputAsItWas) {
  Interrupted merge;
  std::vector<std::string> arguments = {"-c", "ulimit -f 100 && exec \"$0\" \"$@\"",
                                        std::getenv("MAPMERGE_BINARY")};
  for (const std::string& argument : merge.arguments()) arguments.push_back(argument);
  const RunResult result = merge.run.run({.arguments = arguments, .program = "/bin/sh"});
  EXPECT_EQ(result.exit_status, 1) << result.errors;
  EXPECT_TRUE(result.errors.ends_with("did not write " + merge.output.string() +
                                      ": writing: File too large\n"))
      << result.errors;
  EXPECT_EQ(ScriptedRun::read_file(merge.output), old_output);
  EXPECT_EQ(folder_entries(merge.folder), std::set<std::string>{"out.txt"});
}

// A full disk: the output folder is a file system of 256 KiB (a tmpfs in a
// mount namespace of the run's own), the output some 800 KB. The shell
// around the run reports what the folder holds afterwards, before the file
// system goes with the namespace. Skipped where no namespace can be had.
TEST(e2eMergeCommandLimits, FullDiskLeavesTheOutputAsItWas) {
  Interrupted merge;
  const std::string script =
      "mount -t tmpfs -o size=256k mapmerge-test \"$0\" || exit 77\n"
      "printf 'the output as it was\\r\\n' >\"$0/out.txt\"\n"
      "\"$@\"\n"
      "echo \"status $?\"\n"
      "ls -A \"$0\"\n"
      "cat \"$0/out.txt\"\n";
  std::vector<std::string> arguments = {"--map-root-user",
                                        "--mount",
                                        "/bin/sh",
                                        "-c",
                                        script,
                                        merge.folder.string(),
                                        std::getenv("MAPMERGE_BINARY")};
  for (const std::string& argument : merge.arguments()) arguments.push_back(argument);
  const RunResult result = merge.run.run({.arguments = arguments, .program = "/usr/bin/unshare"});
  if (result.exit_status != 0) GTEST_SKIP() << "no mount namespace here: " << result.errors;
  EXPECT_EQ(result.window, "status 1\nout.txt\n" + std::string(old_output));
  EXPECT_TRUE(result.errors.ends_with("did not write " + merge.output.string() +
                                      ": writing: No space left on device\n"))
      << result.errors;
}

}  // namespace
}  // namespace e2e
