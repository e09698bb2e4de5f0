// End-to-end runs of `mapmerge --check` on folders and command lines of the
// kind a careless user or an attacker makes: names that would drive the
// terminal, FIFOs, names that are not UTF-8, standard input, a closed
// standard output; and a report written file by file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Whether every line is UTF-8 without a control byte: nothing a name holds
// can reach the terminal raw.
::testing::AssertionResult shows_no_raw_bytes(const std::string& output) {
  // Walks the output one UTF-8 sequence at a time and fails at the first byte that is a control or
  // that does not start a whole sequence; an empty output passes.
  for (std::size_t i = 0; i < output.size();) {
    const auto byte = static_cast<unsigned char>(output[i]);
    std::size_t length = 1;
    // Lead bytes 0xC2 to 0xF4 give a sequence of 2, 3 or 4 bytes. Every other byte is taken alone,
    // so a stray continuation byte such as 0x83, or a byte such as 0xFF, has length 1 and is then
    // refused as not whole.
    if (byte >= 0xC2 && byte <= 0xF4) length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    // Controls are DEL, every C0 byte but the newline (a tab counts), and U+0080 to U+009F, which
    // UTF-8 writes as 0xC2 followed by a byte below 0xA0.
    const bool control =
        byte == 0x7F || (byte < 0x20 && byte != '\n') ||
        (byte == 0xC2 && i + 1 < output.size() && static_cast<unsigned char>(output[i + 1]) < 0xA0);
    // A lone byte is whole only when it is ASCII; a longer sequence must also end before the
    // output does.
    bool whole = i + length <= output.size() && (byte < 0x80 || length > 1);
    // Each byte after the lead must have the form 10xxxxxx: for the name character E8 A1 A8, both
    // A1 and A8 pass.
    for (std::size_t k = 1; whole && k < length; ++k) {
      whole = (static_cast<unsigned char>(output[i + k]) & 0xC0) == 0x80;
    }
    if (control || !whole) {
      // The position and the escaped output let the failing byte be found in the test log.
      return ::testing::AssertionFailure() << "raw byte at " << i << ": " << escaped(output);
    }
    i += length;
  }
  return ::testing::AssertionSuccess();
}

// One record at time 0, as the expected lines "1 record, time 0 to 0" show; it is used wherever a
// file's bytes do not matter.
const std::string one_record = "1\n0\n64*0\n";

// A folder or command line of the kind a careless user or an attacker
// makes. "@/" in arguments and output stands for the data folder.
struct HostileCase {
  // Given to SCOPED_TRACE, so a failure names its case.
  std::string what;
  std::vector<std::pair<std::string, std::string>> files;  // in the data folder: name, bytes
  std::vector<std::string> fifos;                          // made in the data folder
  std::vector<std::string> arguments;                      // after --check
  std::string standard_input;
  // As the cases use it: 0 when all is well, 1 when a file fails, would not merge or output cannot
  // be written, 2 for a wrong command line.
  int exit_status;
  std::string output;  // the whole of standard output, or its end when `output_end`
  // Set only by the six-file case, whose lines for each file are not pinned.
  bool output_end = false;
  // Standard error must equal this exactly; it is empty for each case that leaves it unset.
  std::string errors = "";
  // Runs the program with descriptor 1 closed, which the case expects to be reported as a write
  // error.
  bool output_closed = false;
};

// Replaces each "@/" with the folder, which ends in "/": "@/a.txt" with folder "/r/d/" gives
// "/r/d/a.txt". The search goes on from after the inserted folder, so an "@/" inside the folder's
// own path is never replaced again.
std::string in_data_folder(std::string text, const std::string& folder) {
  for (std::size_t at = text.find("@/"); at != std::string::npos; at = text.find("@/", at)) {
    text.replace(at, 2, folder);
    at += folder.size();
  }
  return text;
}

// 200 records, the most a file holds.
std::string two_hundred() {
  // The count line, then 200 records with times 0 to 199. Six such files hold 1200 records, and
  // only the first five (1000) fit in one merge.
  std::string bytes = "200\n";
  for (int r = 0; r < 200; ++r) bytes += std::to_string(r) + "\n64*1\n";
  return bytes;
}

// The header of a data-folder check: the drive path is printed as the program names it, and "@/"
// becomes the host folder.
const std::string checking = "checking the data folder d:\\data\\map\\ (@/)\n";
// Where a folder has no .stt files: nothing is said of them.
const std::string no_stt = "";

// Expected lines list a folder's files in the byte order of their names and number them in that
// order. Each later file starts 40000 after the one before it (0, 40000, 80000), and a FIFO takes
// a number although it is not read. In the last case, 2147443648 plus file 2's 40000 is
// 2147483648, one past 2147483647, so the report shows it wrapped to -2147483648.
const HostileCase hostile_cases[] = {
    {"a name is shown with its control bytes escaped",
     {{"x\x1B]2;TITLE\x07\x1B[2J\x1B[Hfake.txt", one_record}, {"n\nl.txt", one_record}},
     {},
     {},
     "",
     0,
     checking +
         "@/n\\nl.txt: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
         "@/x\\e]2;TITLE\\x07\\e[2J\\e[Hfake.txt: 1 record, time 0 to 0; as file 2 the "
         "merge starts it at 40000\n"
         "2 .txt files, 2 would merge, 2 records in all (at most 1000 in one merge)\n" +
         no_stt},
    {"a FIFO in the data folder is reported, not waited for",
     {{"a.txt", one_record}},
     {"f.txt"},
     {},
     "",
     1,
     checking +
         "@/a.txt: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
         "@/f.txt: error: not a regular file (a FIFO, a device or a socket): it is not "
         "read\n"
         "2 .txt files, 1 would merge, 1 record in all (at most 1000 in one merge)\n" +
         no_stt},
    {"a folder named as FILE is checked as the data folder is, its names escaped",
     {{"x\x1B[2Jfake.txt", one_record}, {"b\x83.stt", one_record}},
     {"f.txt"},
     {"@/"},
     "",
     1,
     "checking the folder @/\n"
     "@/f.txt: error: not a regular file (a FIFO, a device or a socket): it is not read\n"
     "@/x\\e[2Jfake.txt: 1 record, time 0 to 0; as file 2 the merge starts it at 40000\n"
     "2 .txt files, 1 would merge, 1 record in all (at most 1000 in one merge)\n"
     "@/b\\x83.stt: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
     "1 .stt file, 1 would merge, 1 record in all (at most 1000 in one merge)\n"},
    {"a FIFO named as FILE is reported, not waited for",
     {},
     {"f.txt"},
     {"@/f.txt"},
     "",
     1,
     "@/f.txt: error: not a regular file (a FIFO, a device or a socket): it is not read\n"
     "1 file, 0 would merge, 0 records in all (at most 1000 in one merge)\n"},
    {"names that are not UTF-8 are checked and counted",
     {{"a.txt", one_record}, {"x\x83\x5C.txt", one_record}, {"y\xFF.txt", one_record}},
     {},
     {},
     "",
     0,
     checking +
         "@/a.txt: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
         "@/x\\x83\\.txt: 1 record, time 0 to 0; as file 2 the merge starts it at 40000\n"
         "@/y\\xFF.txt: 1 record, time 0 to 0; as file 3 the merge starts it at 80000\n"
         "3 .txt files, 3 would merge, 3 records in all (at most 1000 in one merge)\n" +
         no_stt},
    {"--kind given twice is a wrong command line",
     {},
     {},
     {"--kind=txt", "--kind=stt"},
     "",
     2,
     "",
     false,
     "mapmerge: --kind is given twice; usage: mapmerge --check [--kind=txt|stt] [FILE...]\n"},
    {"- is standard input",
     {},
     {},
     {"-"},
     "1\n7\n64*0\n",
     0,
     "-: 1 record, time 7 to 7; as file 1 the merge starts it at 7\n"
     "1 file, 1 would merge, 1 record in all (at most 1000 in one merge)\n"},
    {"a closed standard output is a write error",
     {{"a.txt", one_record}},
     {},
     {"@/a.txt"},
     "",
     1,
     "",
     false,
     "mapmerge: write error: Bad file descriptor\n",
     true},
    {"the records of a file that would not merge are not counted; 1000 fit in one merge",
     {{"f1.txt", two_hundred()},
      {"f2.txt", two_hundred()},
      {"f3.txt", two_hundred()},
      {"f4.txt", two_hundred()},
      {"f5.txt", two_hundred()},
      {"f6.txt", two_hundred()}},
     {},
     {},
     "",
     1,
     "6 .txt files, 5 would merge, 1000 records in all (at most 1000 in one merge)\n" + no_stt,
     true},
    {"no file, no record", {}, {}, {}, "", 0, checking + "the folder has no .txt or .stt files\n"},
    {"text after a time value is never read",
     {{"a.txt", "2\n0/\n64*0\n1\n64*0\n"}},
     {},
     {"@/a.txt"},
     "",
     0,
     "@/a.txt: 2 records, time 0 to 1; as file 1 the merge starts it at 0\n"
     "@/a.txt:2:2: warning: text after record 1's time value is never read: the next read "
     "begins on a new line\n"
     "1 file, 1 would merge, 2 records in all (at most 1000 in one merge)\n"},
    {"a time that the merge's shift wraps",
     {{"a.txt", one_record}, {"b.txt", "1\n2147443648\n64*0\n"}},
     {},
     {"@/a.txt", "@/b.txt"},
     "",
     0,
     "@/a.txt: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
     "@/b.txt: 1 record, time 2147443648 to 2147443648; as file 2 the merge starts it at "
     "-2147483648\n"
     "@/b.txt:2:1: warning: time value 2147443648 of record 1 goes past 2147483647 when the "
     "merge shifts it as file 2, and wraps round to -2147483648\n"
     "2 files, 2 would merge, 2 records in all (at most 1000 in one merge)\n"},
};

TEST(e2eCheck, HostileFoldersAndCommandLines) {
  for (const HostileCase& c : hostile_cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh run, so no file or FIFO of one case is seen by the next.
    ScriptedRun run;
    // With the trailing slash, "@/" in the expectations becomes this folder's path.
    const std::string folder = run.data_folder().string() + "/";
    for (const auto& [name, bytes] : c.files) run.write_data_file(name, bytes);
    for (const std::string& fifo : c.fifos) {
      // Nobody writes to this FIFO. Opening it to read would wait for a writer, so a run that
      // tried would time out and fail the assertion below.
      ASSERT_EQ(::mkfifo((run.data_folder() / fifo).c_str(), 0600), 0);
    }
    RunOptions options{.arguments = {"--check"}};
    for (const std::string& argument : c.arguments) {
      options.arguments.push_back(in_data_folder(argument, folder));
    }
    // Standard input is always a file, empty when the case gives none, so a read of "-" ends at
    // end of file instead of waiting.
    options.standard_input = (run.root() / "standard_input").string();
    ScriptedRun::write_file(options.standard_input, c.standard_input);
    // With descriptor 1 closed, writing the report fails with EBADF, the "Bad file descriptor"
    // that case expects.
    if (c.output_closed) options.closed_descriptors = {1};
    const RunResult result = run.run(options);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, c.exit_status);
    const std::string expected = in_data_folder(c.output, folder);
    // The six-file case compares only the summary lines that end the output.
    if (c.output_end) {
      EXPECT_TRUE(result.window.ends_with(expected)) << escaped(result.window);
    } else {
      EXPECT_TRUE(same_bytes(result.window, expected));
    }
    // Checked on every case, also those whose output is compared only at its end.
    EXPECT_TRUE(shows_no_raw_bytes(result.window));
    EXPECT_EQ(result.errors, c.errors);
  }
}

// Each file's lines are written as soon as it is checked: a check that
// waits on standard input, and is then ended by a signal, has shown the
// file before it.
TEST(e2eCheck, ReportIsWrittenFileByFile) {
  ScriptedRun run;
  run.write_data_file("a.txt", one_record);
  // Standard input that never ends: held open here, and nothing written.
  const fs::path input = run.root() / "input";
  // Standard input is a FIFO, so the run's read of "-" waits instead of meeting end of file.
  ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
  // Opened read-write here, the FIFO has a writer that never writes: the run's open for reading
  // does not wait, and its read never sees end of file.
  const int typing = ::open(input.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(typing, 0);
  // a.txt comes before "-", so its line must appear while the run waits on standard input.
  const int pid = run.start({.arguments = {"--check", (run.data_folder() / "a.txt").string(), "-"},
                             .standard_input = input.string()});
  // All of stdout.txt must be this one line, because the summary comes only after "-" is read.
  const std::string first_line = run.data_folder().string() +
                                 "/a.txt: 1 record, time 0 to 0; as file 1 the merge starts it "
                                 "at 0\n";
  bool shown = false;
  // Polls up to 1000 times at 10 ms each, about 10 seconds.
  for (int tries = 0; tries < 1000 && !shown; ++tries) {
    shown = ScriptedRun::read_file(run.root() / "stdout.txt") == first_line;
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGTERM);
  const RunResult result = run.finish(pid);
  ::close(typing);
  EXPECT_TRUE(shown) << escaped(result.window);
  // The run was ended by the signal, so it was still waiting on standard input when its line was
  // read.
  EXPECT_EQ(result.signal, SIGTERM);
}

}  // namespace
}  // namespace e2e
