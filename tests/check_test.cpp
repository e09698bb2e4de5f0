// End-to-end runs of `mapmerge --check`: its verdict on a file is the
// merge's verdict, with the same message number, shown by merging each file
// in a scripted run and checking the same files; and the report of a data
// folder as a script sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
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
  // A missing file. (A folder in place of a file is where they part: the
  // merge fails with 9, the check checks the folder's files.)
  paths.push_back((cases / "missing.txt").string());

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
    if (fs::exists(paths[i])) fs::copy_file(paths[i], merged_input);
    const RunResult merged = run.run();
    ASSERT_FALSE(merged.timed_out);
    const int expected = merge_message(merged);
    ++seen[expected];
    EXPECT_EQ(check_verdicts.at(paths[i]), expected)
        << paths[i] << ": " << escaped(i < files.size() ? files[i].substr(0, 200) : "");
  }
  // The cases reach every failure a measurement file can give here.
  for (int message : {0, 24, 29, 59, 64, 161}) EXPECT_GT(seen[message], 0) << message;
  EXPECT_EQ(checked.exit_status, 1);
}

// The data folder: the .txt files as one merge, the .stt files as another.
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
          "a.txt: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
          "1 .txt file, 1 would merge, 1 record in all (at most 1000 in one merge)\n" +
          folder + "b.stt: 2 records, time 5 to 5; as file 1 the merge starts it at 5\n" + folder +
          "b.stt:4:1: warning: time value 5 of record 2 is not greater than the one before (5)\n"
          "1 .stt file, 1 would merge, 2 records in all (at most 1000 in one merge)\n"));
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

// The faulty demo folder named as a FILE argument: its files are checked,
// the .txt files as one merge and the .stt file as another, and the earlier
// merge lying among them is said to be one.
TEST(e2eCheck, FaultyDemoFolder) {
  ScriptedRun run;
  const std::string folder = MAPMERGE_SOURCE_DIR "/demo/faulty";
  const std::string in = folder + "/";
  const RunResult result = run.run({.arguments = {"--check", folder}});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(same_bytes(
      result.window,
      "checking the folder " + folder + "\n" + in +
          "all.txt:1:10: error: Program Exception - array bounds exceeded (161)\n"
          "    at the count, 300: record 201 is more than the 200 records a file may hold\n"
          "    this looks like a merged file (a merge writes up to 1000 records), not a "
          "measurement file\n" +
          in +
          "run04.txt:28:47: error: list-directed I/O syntax error (59)\n"
          "    at record 3's channel 10\n" +
          in +
          "run05.txt:46:57: error: end-of-file during read (24)\n"
          "    at record 6's time value\n" +
          in + "run06.txt: 6 records, time 0 to 20; as file 4 the merge starts it at 120000\n" +
          in +
          "run06.txt:29:8: warning: time value 6 of record 4 is not greater than the one before "
          "(8); 1 later record likewise\n"
          "4 .txt files, 1 would merge, 6 records in all (at most 1000 in one merge)\n" +
          in + "st03.stt: 4 records, time 0 to 12; as file 1 the merge starts it at 0\n" +
          "1 .stt file, 1 would merge, 4 records in all (at most 1000 in one merge)\n"));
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

}  // namespace
}  // namespace e2e
