// End-to-end runs of `mapmerge --check`: its verdict on a file is the
// merge's verdict, with the same message number, shown by merging each file
// in a scripted run and checking the same files; the report of a data
// folder as a script sees it; and hostile folders and command lines.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The message number of a scripted run's diagnostic; 0 when the run wrote
// its merged file.
int merge_message(const RunResult& result) {
  if (result.exit_status == 0) return 0;
  const std::size_t open = result.diag.find("tixo: severe (");
  if (open == std::string::npos) return -1;
  return std::stoi(result.diag.substr(open + 14));
}

// The message number of each file of a --check report: the number at the
// end of the file's error line; 0 for a file without one.
std::map<std::string, int> check_messages(const std::string& report,
                                          const std::vector<std::string>& paths) {
  std::map<std::string, int> messages;
  for (const std::string& path : paths) messages[path] = 0;
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t error = line.find(" error: ");
    if (error == std::string::npos || !line.ends_with(")")) continue;
    const std::string path = line.substr(0, line.find(':'));
    messages[path] = std::stoi(line.substr(line.rfind('(') + 1));
  }
  return messages;
}

std::string records(int count, int first_time = 0) {
  std::string bytes;
  for (int r = 0; r < count; ++r) bytes += std::to_string(first_time + r) + "\n64*1\n";
  return bytes;
}

std::string values(int count, const std::string& value = "3") {
  std::string bytes;
  for (int v = 0; v < count; ++v) bytes += value + (v % 8 == 7 ? "\n" : " ");
  return bytes;
}

// Files that reach each failure of the reader and of a measurement file, and
// some that merge although they look odd.
std::vector<std::string> chosen_files() {
  return {
      "1\n0\n" + values(64),
      "",
      "abc\n",
      "  2x\n",
      "+\n",
      "*\n",
      ")\n",
      "2147483648\n",
      "-2147483649\n",
      "12-3\n",
      "'1'\n",
      "1\n\"5\"\n" + values(64),
      "1\n0\n" + values(63),
      "1\n0\n" + values(63) + "\x1a\n" + values(1),
      "2\n0\n" + values(64) + "1\n" + values(10) + "1 2\r3\n",
      "1\n0\n" + values(20) + "1.2.3\n" + values(43),
      "1\n0\n" + values(20) + "--2\n" + values(43),
      "1\n0\n" + values(20) + "e5\n" + values(43),
      "1\n0\n" + values(20) + "2.5 -2.7 1e3 1.0+5 .5 T .true. Fred\n" + values(36),
      "1\n0\n" + values(20) + "3*x\n" + values(43),
      "1\n0\n" + values(20) + "1.5*3\n" + values(43),
      "1\n0\n" + values(20) + "'unended\n" + values(43),
      "1\n0\n" + values(20) + "'ab\ncd'\n" + values(43),
      "1\n0\n1,,3 / 9\n",
      "1\n0\n64*0\n",
      "1\n0\n100*0\n",
      "1\n0\n(1,2) " + values(62),
      "1\n0\n" + values(63) + "5)\n",
      "3\n" + records(2),
      "3\n" + records(5),
      "0\n",
      "-4\nanything\n",
      "200\n" + records(200),
      "201\n" + records(201),
      "201\n" + records(3),
      "1\r\n0\r\n" + values(64),
      "1\n0\n" + values(64).substr(0, values(64).size() - 1),
      "\x1a\n",
      "1\n\x1a",
  };
}

// A random file of a few records in which any value may be replaced by a
// form the reader treats in its own way, and lines may end early, twice or
// with CR LF.
std::string random_file(std::mt19937& random) {
  static const std::vector<std::string> forms = {
      "0",     "7",    "-12",  "+3",  "2147483647", "-2147483648", "2.5",  "1e3", "3*5",
      "2*",    "64*0", ",",    ", ,", "/",          "T",           ".f.",  "abc", "2a",
      "--2",   "+",    "*",    ")",   "(",          "12-3",        "'2'",  "'ab", "2147483648",
      "1.5*3", "1\r2", "\x1a", "",    "1.0+5",      "e5",          "1.2.3"};
  auto chance = [&random](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
  };
  auto value = [&]() {
    if (chance(6))
      return forms[std::uniform_int_distribution<std::size_t>(0, forms.size() - 1)(random)];
    return std::to_string(std::uniform_int_distribution<int>(-99, 99)(random));
  };
  const std::string line_end = chance(30) ? "\r\n" : "\n";
  const int count = std::uniform_int_distribution<int>(-1, 3)(random);
  std::string bytes = (chance(10) ? value() : std::to_string(count)) + line_end;
  for (int r = 0; r < count + (chance(20) ? 1 : 0); ++r) {
    bytes += (chance(10) ? value() : std::to_string(r * 4)) + line_end;
    const int channels = std::uniform_int_distribution<int>(60, 66)(random);
    for (int c = 1; c <= channels; ++c) {
      bytes += value();
      bytes += chance(10) ? line_end : (chance(5) ? "," : " ");
      if (chance(2)) bytes += line_end;
    }
    bytes += line_end;
  }
  if (chance(20)) bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size())(random));
  return bytes;
}

// Every file is merged alone (kind 1, one file) and checked; the message
// numbers agree, 0 meaning a merged file was written.
TEST(e2eCheck, VerdictIsTheMergesVerdict) {
  std::vector<std::string> files = chosen_files();
  std::mt19937 random(20261216);
  for (int i = 0; i < 80; ++i) files.push_back(random_file(random));

  ScriptedRun run;
  const fs::path cases = run.root() / "cases";
  fs::create_directories(cases);
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < files.size(); ++i) {
    paths.push_back((cases / ("case" + std::to_string(i) + ".txt")).string());
    ScriptedRun::write_file(paths.back(), files[i]);
  }
  // A missing file and a folder in place of a file.
  paths.push_back((cases / "missing.txt").string());
  paths.push_back((cases / "folder.txt").string());
  fs::create_directory(paths.back());

  RunOptions check_options;
  check_options.arguments = {"--check"};
  check_options.arguments.insert(check_options.arguments.end(), paths.begin(), paths.end());
  const RunResult checked = run.run(check_options);
  ASSERT_FALSE(checked.timed_out);
  const std::map<std::string, int> check_verdicts = check_messages(checked.window, paths);

  std::map<int, int> seen;  // message number: files
  run.answers({"1", "1", "out", "f", "1"});
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const fs::path merged_input = run.data_folder() / "f.txt";
    fs::remove_all(merged_input);
    if (fs::is_directory(paths[i])) {
      fs::create_directory(merged_input);
    } else if (fs::exists(paths[i])) {
      fs::copy_file(paths[i], merged_input);
    }
    const RunResult merged = run.run();
    ASSERT_FALSE(merged.timed_out);
    const int expected = merge_message(merged);
    ++seen[expected];
    EXPECT_EQ(check_verdicts.at(paths[i]), expected)
        << paths[i] << ": " << escaped(i < files.size() ? files[i].substr(0, 200) : "");
  }
  // The cases reach every failure a measurement file can give here.
  for (int message : {0, 9, 24, 29, 59, 64, 161}) EXPECT_GT(seen[message], 0) << message;
  EXPECT_EQ(checked.exit_status, 1);
}

TEST(e2eCheck, DataFolderReportAndExitStatus) {
  ScriptedRun run;
  run.write_data_file("a.txt", "1\n0\n64*0\n");
  run.write_data_file("b.stt", "2\n5\n64*0\n5\n64*0\n");
  const std::string before = ScriptedRun::read_file(run.data_folder() / "b.stt");
  const RunResult result = run.run({.arguments = {"--check"}});
  EXPECT_EQ(result.exit_status, 0);
  const std::string folder = run.data_folder().string() + "/";
  EXPECT_TRUE(same_bytes(
      result.window,
      "checking the data folder d:\\data\\map\\ (" + folder + ")\n" + folder +
          "a.txt: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n" + folder +
          "b.stt: 2 records, time 5 to 5; as file 2 the merge starts it at 40005\n" + folder +
          "b.stt:4:1: warning: time value 5 of record 2 is not greater than the one before (5)\n"
          "2 files, 2 would merge, 3 records in all (at most 1000 in one merge)\n"));
  EXPECT_EQ(ScriptedRun::read_file(run.data_folder() / "b.stt"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(run.data_folder()), fs::directory_iterator()), 2);

  const RunResult stt = run.run({.arguments = {"--check", "--kind=stt"}});
  EXPECT_EQ(stt.exit_status, 0);
  EXPECT_EQ(stt.window.find("a.txt"), std::string::npos);

  const RunResult wrong = run.run({.arguments = {"--check", "--kind=abc"}});
  EXPECT_EQ(wrong.exit_status, 2);
  EXPECT_EQ(wrong.window, "");
  EXPECT_NE(wrong.errors.find("usage: mapmerge --check"), std::string::npos);
}

// A FILE argument is a host path taken byte for byte: "\" and ":" are
// ordinary characters, a UTF-8 name is that file, no case is matched.
TEST(e2eCheck, FileArgumentsAreHostPathsByteForByte) {
  ScriptedRun run;
  const std::string odd = (run.root() / "a\\b:c \xE8\xA1\xA8.txt").string();
  ScriptedRun::write_file(odd, "1\n7\n64*0\n");
  const std::string upper = (run.root() / "A\\B:C \xE8\xA1\xA8.TXT").string();
  const RunResult result = run.run({.arguments = {"--check", odd, upper}});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(same_bytes(
      result.window, odd + ": 1 record, time 7 to 7; as file 1 the merge starts it at 7\n" + upper +
                         ": error: file not found (29)\n" +
                         "2 files, 1 would merge, 1 record in all (at most 1000 in one merge)\n"));
}

// Six files of 200 records: the merge of all six ends in the sixth with the
// subscript failure of record 1001, and --check says so of the sixth.
TEST(e2eCheck, MergeCapacityFailsAtTheSameFileAsTheMerge) {
  ScriptedRun run;
  std::vector<std::string> answers = {"1", "6", "out"};
  for (int f = 1; f <= 6; ++f) {
    run.write_data_file("f" + std::to_string(f) + ".txt", "200\n" + records(200));
    answers.push_back("f" + std::to_string(f));
  }
  answers.push_back("1");
  run.answers(answers);
  EXPECT_EQ(merge_message(run.run()), 161);

  const RunResult checked = run.run({.arguments = {"--check"}});
  EXPECT_EQ(checked.exit_status, 1);
  std::vector<std::string> paths;
  for (int f = 1; f <= 6; ++f) {
    paths.push_back((run.data_folder() / ("f" + std::to_string(f) + ".txt")).string());
  }
  const std::map<std::string, int> messages = check_messages(checked.window, paths);
  for (int f = 0; f < 5; ++f) EXPECT_EQ(messages.at(paths[f]), 0) << paths[f];
  EXPECT_EQ(messages.at(paths[5]), 161);
}

// Whether every line is UTF-8 without a control byte: nothing a name holds
// can reach the terminal raw.
::testing::AssertionResult shows_no_raw_bytes(const std::string& output) {
  for (std::size_t i = 0; i < output.size();) {
    const auto byte = static_cast<unsigned char>(output[i]);
    std::size_t length = 1;
    if (byte >= 0xC2 && byte <= 0xF4) length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    const bool control =
        byte == 0x7F || (byte < 0x20 && byte != '\n') ||
        (byte == 0xC2 && i + 1 < output.size() && static_cast<unsigned char>(output[i + 1]) < 0xA0);
    bool whole = i + length <= output.size() && (byte < 0x80 || length > 1);
    for (std::size_t k = 1; whole && k < length; ++k) {
      whole = (static_cast<unsigned char>(output[i + k]) & 0xC0) == 0x80;
    }
    if (control || !whole) {
      return ::testing::AssertionFailure() << "raw byte at " << i << ": " << escaped(output);
    }
    i += length;
  }
  return ::testing::AssertionSuccess();
}

const std::string one_record = "1\n0\n64*0\n";

// A folder or command line of the kind a careless user or an attacker
// makes. "@/" in arguments and output stands for the data folder.
struct HostileCase {
  std::string what;
  std::vector<std::pair<std::string, std::string>> files;  // in the data folder: name, bytes
  std::vector<std::string> fifos;                          // made in the data folder
  std::vector<std::string> arguments;                      // after --check
  std::string standard_input;
  int exit_status;
  std::string output;  // the whole of standard output, or its end when `output_end`
  bool output_end = false;
  std::string errors = "";
  bool output_closed = false;
};

std::string in_data_folder(std::string text, const std::string& folder) {
  for (std::size_t at = text.find("@/"); at != std::string::npos; at = text.find("@/", at)) {
    text.replace(at, 2, folder);
    at += folder.size();
  }
  return text;
}

std::string two_hundred() {
  return "200\n" + records(200);
}

const std::string checking = "checking the data folder d:\\data\\map\\ (@/)\n";

const HostileCase hostile_cases[] = {
    {"a name is shown with its control bytes escaped",
     {{"x\x1B]2;TITLE\x07\x1B[2J\x1B[Hfake.txt", one_record}, {"n\nl.txt", one_record}},
     {},
     {},
     "",
     0,
     checking + "@/n\\nl.txt: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
                "@/x\\e]2;TITLE\\x07\\e[2J\\e[Hfake.txt: 1 record, time 0 to 0; as file 2 the "
                "merge starts it at 40000\n"
                "2 files, 2 would merge, 2 records in all (at most 1000 in one merge)\n"},
    {"a FIFO in the data folder is reported, not waited for",
     {{"a.txt", one_record}},
     {"f.txt"},
     {},
     "",
     1,
     checking + "@/a.txt: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
                "@/f.txt: error: not a regular file (a FIFO, a device or a socket): it is not "
                "read\n"
                "2 files, 1 would merge, 1 record in all (at most 1000 in one merge)\n"},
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
     checking + "@/a.txt: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
                "@/x\\x83\\.txt: 1 record, time 0 to 0; as file 2 the merge starts it at 40000\n"
                "@/y\\xFF.txt: 1 record, time 0 to 0; as file 3 the merge starts it at 80000\n"
                "3 files, 3 would merge, 3 records in all (at most 1000 in one merge)\n"},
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
     "6 files, 5 would merge, 1000 records in all (at most 1000 in one merge)\n",
     true},
    {"no file, no record",
     {},
     {},
     {},
     "",
     0,
     checking + "0 files, 0 would merge, 0 records in all (at most 1000 in one merge)\n"},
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
    ScriptedRun run;
    const std::string folder = run.data_folder().string() + "/";
    for (const auto& [name, bytes] : c.files) run.write_data_file(name, bytes);
    for (const std::string& fifo : c.fifos) {
      ASSERT_EQ(::mkfifo((run.data_folder() / fifo).c_str(), 0600), 0);
    }
    RunOptions options{.arguments = {"--check"}};
    for (const std::string& argument : c.arguments) {
      options.arguments.push_back(in_data_folder(argument, folder));
    }
    options.standard_input = (run.root() / "standard_input").string();
    ScriptedRun::write_file(options.standard_input, c.standard_input);
    if (c.output_closed) options.closed_descriptors = {1};
    const RunResult result = run.run(options);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, c.exit_status);
    const std::string expected = in_data_folder(c.output, folder);
    if (c.output_end) {
      EXPECT_TRUE(result.window.ends_with(expected)) << escaped(result.window);
    } else {
      EXPECT_TRUE(same_bytes(result.window, expected));
    }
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
  ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
  const int typing = ::open(input.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(typing, 0);
  const int pid = run.start({.arguments = {"--check", (run.data_folder() / "a.txt").string(), "-"},
                             .standard_input = input.string()});
  const std::string first_line = run.data_folder().string() +
                                 "/a.txt: 1 record, time 0 to 0; as file 1 the merge starts it "
                                 "at 0\n";
  bool shown = false;
  for (int tries = 0; tries < 1000 && !shown; ++tries) {
    shown = ScriptedRun::read_file(run.root() / "stdout.txt") == first_line;
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGTERM);
  const RunResult result = run.finish(pid);
  ::close(typing);
  EXPECT_TRUE(shown) << escaped(result.window);
  EXPECT_EQ(result.signal, SIGTERM);
}

}  // namespace
}  // namespace e2e
