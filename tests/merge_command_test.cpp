// End-to-end runs of `mapmerge --merge`: the same merged file as the dialog
// writes for the same files, shown over generated sets of files; the CSV
// read back by another program; what is reported, written and left alone
// for each way a run can go.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "expected_output.h"
#include "merge_inputs.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* usage_end =
    "; usage: mapmerge --merge -o OUTPUT [--force] [--format=merged|csv] [--record=RECORD] "
    "FILE...\n";

int between(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// A value of a file: mostly small, now and then one of the widest.
std::int32_t random_value(std::mt19937& random) {
  switch (between(random, 0, 19)) {
    case 0:
      return INT32_MIN;
    case 1:
      return INT32_MAX;
    case 2:
      return between(random, INT32_MIN, INT32_MAX);
    default:
      return between(random, -99999, 99999);
  }
}

// A measurement file of these values in a layout of its own: LF or CR LF,
// blanks in front, text after a time value (never read), values split over
// lines at random and separated by blanks, tabs or commas, "+" signs.
std::string random_file(std::mt19937& random, std::int32_t count, int records) {
  const std::string end = between(random, 0, 1) == 0 ? "\n" : "\r\n";
  std::string bytes = std::string(between(random, 0, 3), ' ') + std::to_string(count) + end;
  for (int r = 0; r < records; ++r) {
    bytes += std::to_string(between(random, 0, 3) == 0 ? random_value(random) : r * 4);
    bytes += (between(random, 0, 9) == 0 ? " 17 never read" : "") + end;
    for (int c = 1; c <= 64; ++c) {
      const std::int32_t value = random_value(random);
      bytes += (value > 0 && between(random, 0, 9) == 0 ? "+" : "") + std::to_string(value);
      static const char* const separators[] = {" ", "  ", "\t", ",", ", ", " ,"};
      bytes += c == 64 || between(random, 0, 7) == 0 ? end : separators[between(random, 0, 5)];
    }
  }
  return bytes;
}

// A generated set of files: 1 to 30 of them; counts up to a file's 200 and
// a merge's 1000, sometimes exactly at them; now and then one past a
// limit, or a file with a value no reader takes, so that sets that fail
// are compared too.
std::vector<std::string> random_set(std::mt19937& random) {
  const int files = between(random, 1, 30);
  const int kind = between(random, 0, 9);
  std::vector<std::string> texts;
  int room = 1000;
  for (int f = 0; f < files; ++f) {
    int count = between(random, -1, std::min(200, 2 * 1000 / files));
    if (kind == 0) count = std::min(200, room);  // up to exactly 1000, 200 a file
    if (kind == 1) count = 200;                  // past 1000 once there are six
    count = kind <= 1 ? count : std::min(count, std::max(room, 0));
    room -= std::max(count, 0);
    texts.push_back(random_file(random, count, std::max(count, 0)));
  }
  const std::size_t chosen = static_cast<std::size_t>(between(random, 0, files - 1));
  if (kind == 2) texts[chosen] = random_file(random, 201, 201);
  if (kind == 3) texts[chosen] = "2\n0\n1 2 3 x\n";
  if (kind == 4) texts[chosen] = "3\n0\n64*1\n";  // ends before its count
  return texts;
}

// The message number of a scripted run's diagnostic; 0 when the run wrote
// its merged file.
int dialog_message(const RunResult& result) {
  if (result.exit_status == 0) return 0;
  const std::size_t open = result.diag.find("tixo: severe (");
  return open == std::string::npos ? -1 : std::stoi(result.diag.substr(open + 14));
}

// The number at the end of the first error line of a --merge report; 0
// when it has none.
int merge_message(const RunResult& result) {
  const std::size_t error = result.errors.find(": error: ");
  if (error == std::string::npos) return 0;
  const std::size_t open = result.errors.find(" (", error);
  return std::stoi(result.errors.substr(open + 2));
}

// Each generated set is merged by a scripted dialog (kind 1, the files in
// order, consent) and by --merge; both write the same bytes, or both fail
// with the same message and --merge writes nothing.
TEST(e2eMergeCommand, WritesTheDialogsBytesForGeneratedSetsOfFiles) {
  constexpr int sets = 40;
  std::mt19937 random(20261218);
  ScriptedRun run;
  int written = 0;
  int failed = 0;
  for (int set = 0; set < sets; ++set) {
    const std::vector<std::string> texts = random_set(random);
    fs::remove_all(run.data_folder());
    fs::create_directories(run.data_folder());
    std::vector<std::string> answers = {"1", std::to_string(texts.size()), "out"};
    std::vector<std::string> paths;
    for (std::size_t f = 0; f < texts.size(); ++f) {
      const std::string name = "f" + std::to_string(f + 1);
      run.write_data_file(name + ".txt", texts[f]);
      answers.push_back(name);
      paths.push_back((run.data_folder() / (name + ".txt")).string());
    }
    answers.push_back("1");
    run.answers(answers);
    const RunResult dialog = run.run();
    const fs::path output = run.root() / "merged.txt";
    fs::remove(output);
    const RunResult merged = run.run({.arguments = merge_arguments(output.string(), paths)});
    ASSERT_FALSE(dialog.timed_out || merged.timed_out) << "set " << set;
    const int message = dialog_message(dialog);
    EXPECT_EQ(merge_message(merged), message) << "set " << set << "\n" << merged.errors;
    EXPECT_EQ(merged.window, "");
    if (message == 0) {
      ++written;
      EXPECT_EQ(merged.exit_status, 0) << "set " << set << "\n" << merged.errors;
      EXPECT_TRUE(same_bytes(ScriptedRun::read_file(output), run.read_data_file("out.txt")))
          << "set " << set;
    } else {
      ++failed;
      EXPECT_EQ(merged.exit_status, 1) << "set " << set;
      EXPECT_FALSE(fs::exists(output)) << "set " << set;
    }
  }
  // Both ways a set can go were met, most sets writing.
  EXPECT_GT(written, sets / 2);
  EXPECT_GT(failed, 0);
}

// The CSV of the largest merge, read back with Python's csv module: its
// header, then every value equal to the merged file's, each record's file
// and its time before the shift.
TEST(e2eMergeCommand, CsvReadsBackWithTheMergedFilesValues) {
  if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "python3 is missing";
  ScriptedRun run;
  const std::vector<std::string> inputs = write_inputs(run.root() / "in", 5, 200);
  const std::string csv = (run.root() / "all.csv").string();
  const std::string merged = (run.root() / "all.txt").string();
  ASSERT_TRUE(succeeded(run.run({.arguments = merge_arguments(csv, inputs, {"--format=csv"})})));
  ASSERT_TRUE(succeeded(run.run({.arguments = merge_arguments(merged, inputs)})));
  const std::string script = (run.root() / "read_back.py").string();
  ScriptedRun::write_file(script, R"(import csv, sys
raw = open(sys.argv[1], 'rb').read()
assert b'\r' not in raw, 'a line ends in CR LF'
raw.decode('utf-8')
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))
assert rows[0] == ['file', 'file_time', 'time'] + ['ch%d' % c for c in range(1, 65)], rows[0]
numbers = [int(v) for v in open(sys.argv[2], 'rb').read().split()]
count, numbers = numbers[0], numbers[1:]
assert count == len(rows) - 1 == len(numbers) // 65, count
inputs = sys.argv[3:]
for r, row in enumerate(rows[1:]):
    assert [int(v) for v in row[2:]] == numbers[65 * r:65 * r + 65], 'record %d' % (r + 1)
    n = r // 200  # each input holds 200 records
    assert row[0] == inputs[n], (r, row[0])
    assert int(row[1]) + 40000 * n == int(row[2]), 'record %d' % (r + 1)
print('%d records, %d values equal' % (count, 65 * count))
)");
  std::string command = "python3 " + script + " " + csv + " " + merged;
  for (const std::string& input : inputs) command += " " + input;
  FILE* python = ::popen((command + " 2>&1").c_str(), "r");
  ASSERT_NE(python, nullptr);
  std::string said;
  char line[4096];
  while (std::fgets(line, sizeof line, python) != nullptr) said += line;
  EXPECT_EQ(::pclose(python), 0) << said;
  EXPECT_EQ(said, "1000 records, 65000 values equal\n");
}

// A run's report on standard error: the --check line of each file (names
// escaped), then what was written; nothing on standard output.
TEST(e2eMergeCommand, ReportsEachFileAndWhatWasWritten) {
  ScriptedRun run;
  const std::string odd = (run.root() / "a\x1b]0;x\x07.txt").string();
  ScriptedRun::write_file(odd, "1\n7\n64*0\n");
  const std::vector<std::string> inputs = {odd, write_inputs(run.root(), 1, 3)[0]};
  const fs::path output = run.root() / "out\n.txt";
  const RunResult result = run.run({.arguments = merge_arguments(output.string(), inputs)});
  ASSERT_TRUE(succeeded(result));
  const std::string root = run.root().string();
  EXPECT_EQ(result.errors,
            root +
                "/a\\e]0;x\\x07.txt: 1 record, time 7 to 7; as file 1 the merge starts it at 7\n" +
                root +
                "/m1.txt: 3 records, time 36500 to 36574; as file 2 the merge starts it at "
                "76500\n" +
                "wrote " + root + "/out\\n.txt: 4 records from 2 files\n");
  EXPECT_EQ(result.window, "");
  EXPECT_TRUE(fs::exists(output));
}

// `-o -` writes the output to standard output; a FILE of `-` is standard
// input.
TEST(e2eMergeCommand, DashIsStandardOutputAndStandardInput) {
  ScriptedRun run;
  const std::vector<std::string> inputs = write_inputs(run.root() / "in", 2, 4);
  const fs::path output = run.root() / "out.txt";
  ASSERT_TRUE(succeeded(run.run({.arguments = merge_arguments(output.string(), inputs)})));
  const RunResult piped =
      run.run({.arguments = merge_arguments("-", {inputs[0], "-"}), .standard_input = inputs[1]});
  ASSERT_TRUE(succeeded(piped));
  EXPECT_TRUE(same_bytes(piped.window, ScriptedRun::read_file(output)));
  EXPECT_TRUE(piped.errors.ends_with(
      "-: 4 records, time 73500 to 73611; as file 2 the merge starts it at 113500\n"
      "wrote standard output: 8 records from 2 files\n"))
      << piped.errors;
}

// Each way a run that writes nothing can go: exit status 1, the reason in
// the last line on standard error, an existing output unchanged, no file
// made, nothing on standard output.
TEST(e2eMergeCommand, NothingIsWrittenWhenAFileFailsOrTheOutputExists) {
  ScriptedRun run;
  const std::vector<std::string> inputs = write_inputs(run.root() / "in", 2, 3);
  const std::string bad = (run.root() / "in" / "bad.txt").string();
  ScriptedRun::write_file(bad, "2\n0\n1 2 3 x\n");
  const std::string existing = (run.root() / "existing.txt").string();
  ScriptedRun::write_file(existing, "old");
  const std::string fresh = (run.root() / "fresh.txt").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string errors_end;
  };
  const Case cases[] = {
      {merge_arguments(fresh, {inputs[0], bad, inputs[1]}),
       bad +
           ":3:7: error: list-directed I/O syntax error (59)\n"
           "    at record 1's channel 4\n" +
           inputs[1] +
           ": 3 records, time 73500 to 73574; as file 3 the merge starts it at 153500\n"
           "did not write " +
           fresh + ": 1 of 3 files would not merge\n"},
      {merge_arguments(existing, inputs),
       "did not write " + existing + ": it exists (--force replaces it)\n"},
      {merge_arguments(existing, {bad}, {"--force"}),
       "did not write " + existing + ": 1 of 1 file would not merge\n"},
      {merge_arguments("/dev/full", inputs),
       "did not write /dev/full: writing: No space left on device\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = run.run({.arguments = c.arguments});
    EXPECT_EQ(result.exit_status, 1) << c.errors_end;
    EXPECT_TRUE(result.errors.ends_with(c.errors_end)) << result.errors;
    EXPECT_EQ(result.window, "");
    EXPECT_EQ(ScriptedRun::read_file(existing), "old");
    EXPECT_FALSE(fs::exists(fresh));
  }
  EXPECT_EQ(folder_entries(run.root() / "in"),
            (std::set<std::string>{"bad.txt", "m1.txt", "m2.txt"}));
}

TEST(e2eMergeCommand, ForceReplacesAnExistingOutput) {
  ScriptedRun run;
  const std::vector<std::string> inputs = write_inputs(run.root() / "in", 2, 3);
  const fs::path output = run.root() / "out" / "all.txt";
  fs::create_directories(output.parent_path());
  ASSERT_TRUE(succeeded(run.run({.arguments = merge_arguments(output.string(), inputs)})));
  const std::string both = ScriptedRun::read_file(output);
  ASSERT_TRUE(succeeded(
      run.run({.arguments = merge_arguments(output.string(), {inputs[0]}, {"--force"})})));
  const std::string first = ScriptedRun::read_file(output);
  EXPECT_TRUE(first.starts_with("           3\r\n"));
  EXPECT_TRUE(both.starts_with("           6\r\n"));
  EXPECT_EQ(folder_entries(output.parent_path()), std::set<std::string>{"all.txt"});
}

// A link in OUTPUT's place, live or dangling, is an existing output: refused
// at once without --force; with it the link itself is replaced and the file
// it names stays as it was (in a shared folder another user may have planted
// it).
TEST(e2eMergeCommand, OutputLinkIsReplacedItselfNeverWrittenThrough) {
  ScriptedRun run;
  const std::vector<std::string> inputs = write_inputs(run.root() / "in", 1, 3);
  const fs::path victim = run.root() / "victim.conf";
  ScriptedRun::write_file(victim, "victim");
  for (const fs::path& named : {victim, run.root() / "nowhere.conf"}) {
    SCOPED_TRACE(named.string());
    const fs::path link = run.root() / "out.txt";
    fs::remove(link);
    fs::create_symlink(named, link);
    const RunResult refused = run.run({.arguments = merge_arguments(link.string(), inputs)});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors,
              "did not write " + link.string() + ": it exists (--force replaces it)\n");
    EXPECT_TRUE(fs::is_symlink(link));

    const RunResult replaced =
        run.run({.arguments = merge_arguments(link.string(), inputs, {"--force"})});
    EXPECT_TRUE(succeeded(replaced));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_TRUE(ScriptedRun::read_file(link).starts_with("           3\r\n"));
    EXPECT_TRUE(ScriptedRun::read_file(victim) == "victim")
        << "the file the link names was written";
    EXPECT_FALSE(fs::exists(run.root() / "nowhere.conf"));
  }
}

// A block device (a disk, a partition) is never written, --force or not: a
// line and status 1 before any file is read. The node is made where that is
// allowed (as root), on a device number no driver has (240: for local use).
TEST(e2eMergeCommand, BlockDeviceIsNeverAnOutput) {
  ScriptedRun run;
  const std::vector<std::string> inputs = write_inputs(run.root() / "in", 1, 3);
  const fs::path device = run.root() / "disk";
  if (::mknod(device.c_str(), S_IFBLK | 0600, ::makedev(240, 0)) != 0) {
    GTEST_SKIP() << "no block device node can be made here";
  }
  for (const std::vector<std::string>& force : {std::vector<std::string>{}, {"--force"}}) {
    const RunResult result =
        run.run({.arguments = merge_arguments(device.string(), inputs, force)});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.errors,
              "did not write " + device.string() + ": a block device is never an output\n");
    EXPECT_EQ(result.window, "");
  }
}

TEST(e2eMergeCommand, WrongCommandLinesExitWithTwoAndWriteNothing) {
  const std::vector<std::string> cases[] = {
      {"--merge"},
      {"--merge", "a.txt"},
      {"--merge", "-o", "out.txt"},
      {"--merge", "-o", "out.txt", "--format=xlsx", "a.txt"},
      {"--merge", "--frce", "-o", "out.txt", "a.txt"},
      {"--merge", "a.txt", "-o"},
      {"--merge", "-o", "out.txt", "-", "a.txt", "-"},  // standard input is read once
  };
  ScriptedRun run;
  ScriptedRun::write_file(run.root() / "a.txt", "1\n0\n64*0\n");
  for (const std::vector<std::string>& arguments : cases) {
    const RunResult result = run.run({.arguments = arguments});
    EXPECT_EQ(result.exit_status, 2) << arguments.size();
    EXPECT_TRUE(result.errors.starts_with("mapmerge: ")) << result.errors;
    EXPECT_TRUE(result.errors.ends_with(usage_end)) << result.errors;
    EXPECT_EQ(result.window, "");
    EXPECT_FALSE(fs::exists(run.root() / "out.txt"));
  }
}

}  // namespace
}  // namespace e2e
