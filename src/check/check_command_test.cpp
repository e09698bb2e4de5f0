#include "check/check_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/fake_file_system.h"

namespace check {
namespace {

// A file of `count` records with times 0, 10, 20, ... and 64 zeros each.
std::string good_file(int count) {
  std::string bytes = std::to_string(count) + "\n";
  for (int r = 0; r < count; ++r) bytes += std::to_string(r * 10) + "\n64*0\n";
  return bytes;
}

// The report as it was handed over, piece by piece.
struct Pieces final : ReportSink {
  bool put(std::string_view lines) override {
    if (pieces.size() == refuse_after) return false;
    pieces.emplace_back(lines);
    return true;
  }
  std::string text() const {
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    return all;
  }
  std::vector<std::string> pieces;
  std::size_t refuse_after = SIZE_MAX;  // pieces taken before a write fails
};

// A run of the check: its result and its report.
struct Checked {
  CommandResult result;
  Pieces report;
  const std::string& errors() const { return result.errors; }
  int exit_status() const { return result.exit_status; }
  std::string output() const { return report.text(); }
};

class CheckCommandTest : public testing::Test {
 protected:
  CheckCommandTest() { files_.add_folder(map_); }

  Checked run(std::vector<std::string_view> arguments, std::size_t refuse_after = SIZE_MAX) {
    Checked checked;
    checked.report.refuse_after = refuse_after;
    checked.result = run_check_command(arguments, files_, environment_, folder_, checked.report);
    return checked;
  }

  const std::string map_ = "/drive/d/data/map/";
  platform::FakeFileSystem files_;
  platform::FakeEnvironment environment_;
  DataFolder folder_{"d:\\data\\map\\", map_};
};

// A merge takes files of one kind: the .txt files are one list, the .stt
// files another, each numbered from 1 and closed by its own last line.
// Each file's lines are handed over as soon as it is checked: a run cut
// short keeps them.
TEST_F(CheckCommandTest, DataFolderFilesInNameOrderOneMergePerKind) {
  files_.add_file(map_ + "b.txt", good_file(2));
  files_.add_file(map_ + "d.STT", good_file(1));
  files_.add_file(map_ + "c.txt", "1\n5\n1 2 x\n");
  files_.add_file(map_ + "notes.doc", "x");
  files_.add_pipe(map_ + "p.txt", {"1\n"});
  // "表.txt": the name is converted to UTF-8 for the report.
  files_.add_file(map_ + "\x95\x5C.txt", good_file(0));
  const Checked result = run({});
  EXPECT_EQ(result.exit_status(), 1);
  EXPECT_EQ(result.errors(), "");
  EXPECT_EQ(result.output(),
            "checking the data folder d:\\data\\map\\ (/drive/d/data/map/)\n"
            "/drive/d/data/map/b.txt: 2 records, time 0 to 10; as file 1 the merge starts it at "
            "0\n"
            "/drive/d/data/map/c.txt:3:5: error: list-directed I/O syntax error (59)\n"
            "    at record 1's channel 3\n"
            "/drive/d/data/map/p.txt: error: not a regular file (a FIFO, a device or a socket): "
            "it is not read\n"
            "/drive/d/data/map/\xE8\xA1\xA8.txt: no records (count 0)\n"
            "/drive/d/data/map/\xE8\xA1\xA8.txt:1:1: warning: count 0: the file adds no records, "
            "yet takes a place on the time axis\n"
            "4 .txt files, 2 would merge, 2 records in all (at most 1000 in one merge)\n"
            "/drive/d/data/map/d.STT: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
            "1 .stt file, 1 would merge, 1 record in all (at most 1000 in one merge)\n");
  EXPECT_EQ(result.report.pieces.size(), 1u + 4u + 1u + 1u + 1u);
}

TEST_F(CheckCommandTest, ReportThatCannotBeWrittenEndsTheCheck) {
  files_.add_file(map_ + "a.txt", good_file(1));
  files_.add_file(map_ + "b.txt", good_file(1));
  const Checked result = run({}, 2);
  EXPECT_EQ(result.exit_status(), 1);
  EXPECT_EQ(result.report.pieces.size(), 2u);
}

// A listed name is used as it is: the data folder and a long file name
// together may well be longer than a name field takes.
TEST_F(CheckCommandTest, LongNamesInTheDataFolderAreCheckedWhole) {
  const std::string name = std::string(250, 'a') + ".txt";
  files_.add_file(map_ + name, good_file(1));
  files_.add_file(map_ + name.substr(0, 244), good_file(2));
  const Checked result = run({});
  EXPECT_EQ(result.exit_status(), 0) << result.output();
  EXPECT_NE(result.output().find(map_ + name + ": 1 record,"), std::string::npos)
      << result.output();
}

TEST_F(CheckCommandTest, KindChoosesOneExtension) {
  files_.add_file(map_ + "a.txt", good_file(1));
  files_.add_file(map_ + "b.stt", good_file(1));
  const Checked stt = run({"--kind=stt"});
  EXPECT_EQ(stt.exit_status(), 0);
  EXPECT_NE(stt.output().find("b.stt: 1 record,"), std::string::npos);
  EXPECT_EQ(stt.output().find("a.txt"), std::string::npos);
  EXPECT_TRUE(stt.output().ends_with(
      "1 .stt file, 1 would merge, 1 record in all (at most 1000 in one merge)\n"));
}

// FILE arguments in the order given; "-" is standard input, whatever it is,
// while a FIFO that is named is not read.
TEST_F(CheckCommandTest, FileArgumentsAreCheckedInTheOrderGiven) {
  files_.add_file("/home/u/x.txt", good_file(3));
  files_.add_pipe("/home/u/fifo.txt", {good_file(1)});
  files_.add_pipe(std::string(platform::standard_input_path), {"1\n", "7\n64*0\n"});
  const Checked result =
      run({"--", "/home/u/x.txt", "/home/u/nosuch.txt", "-", "/home/u/fifo.txt", "-x"});
  EXPECT_EQ(result.exit_status(), 1);
  EXPECT_EQ(result.output(),
            "/home/u/x.txt: 3 records, time 0 to 20; as file 1 the merge starts it at 0\n"
            "/home/u/nosuch.txt: error: file not found (29)\n"
            "-: 1 record, time 7 to 7; as file 3 the merge starts it at 80007\n"
            "/home/u/fifo.txt: error: not a regular file (a FIFO, a device or a socket): it is "
            "not read\n"
            "-x: error: file not found (29)\n"
            "5 files, 2 would merge, 4 records in all (at most 1000 in one merge)\n");
}

// A FILE argument that is a folder is checked as the data folder is, after
// a line that names it; the FILE arguments that are files are one merge,
// checked where the first of them stands. --kind chooses the files of the
// folders, and names no file given by name.
TEST_F(CheckCommandTest, FolderArgumentsAreCheckedAsTheDataFolderIs) {
  files_.add_file("/m/b.txt", good_file(2));
  files_.add_file("/m/a.stt", good_file(1));
  files_.add_pipe("/m/p.txt", {"1\n"});
  files_.add_file("/m/notes.doc", "x");
  files_.add_folder("/m/sub.txt");
  files_.add_folder("/empty");
  files_.add_file("/home/u/x.txt", good_file(3));
  files_.add_file("/home/u/y.txt", good_file(1));
  const std::string m_txt =
      "/m/b.txt: 2 records, time 0 to 10; as file 1 the merge starts it at 0\n"
      "/m/p.txt: error: not a regular file (a FIFO, a device or a socket): it is not read\n"
      "2 .txt files, 1 would merge, 2 records in all (at most 1000 in one merge)\n";
  const std::string m_stt =
      "/m/a.stt: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
      "1 .stt file, 1 would merge, 1 record in all (at most 1000 in one merge)\n";
  struct Case {
    std::vector<std::string_view> arguments;
    int exit_status;
    std::string output;
    std::string errors = "";
  };
  const Case cases[] = {
      {{"/m"}, 1, "checking the folder /m\n" + m_txt + m_stt},
      {{"--kind=stt", "/m/"}, 0, "checking the folder /m/\n" + m_stt},
      {{"/empty"},
       0,
       "checking the folder /empty\n"
       "the folder has no .txt or .stt files\n"},
      {{"--kind=txt", "/empty"}, 0, "checking the folder /empty\nthe folder has no .txt files\n"},
      // A folder of one kind: the other is left out.
      {{"/home/u"},
       0,
       "checking the folder /home/u\n"
       "/home/u/x.txt: 3 records, time 0 to 20; as file 1 the merge starts it at 0\n"
       "/home/u/y.txt: 1 record, time 0 to 0; as file 2 the merge starts it at 40000\n"
       "2 .txt files, 2 would merge, 4 records in all (at most 1000 in one merge)\n"},
      {{"/home/u/x.txt", "/m", "/home/u/y.txt"},
       1,
       "/home/u/x.txt: 3 records, time 0 to 20; as file 1 the merge starts it at 0\n"
       "/home/u/y.txt: 1 record, time 0 to 0; as file 2 the merge starts it at 40000\n"
       "2 files, 2 would merge, 4 records in all (at most 1000 in one merge)\n"
       "checking the folder /m\n" +
           m_txt + m_stt},
      {{"--kind=txt", "/m", "/home/u/x.txt"},
       2,
       "",
       "mapmerge: --kind chooses the files of a folder, and '/home/u/x.txt' is not a folder; "
       "usage: mapmerge --check [--kind=txt|stt] [FILE...]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const Checked result = run(c.arguments);
    EXPECT_EQ(result.exit_status(), c.exit_status);
    EXPECT_EQ(result.output(), c.output);
    EXPECT_EQ(result.errors(), c.errors);
  }
}

// A folder that may not be listed is said to be so, after the line that
// names it, and counts as no file: it is not taken for a file that cannot be
// opened.
TEST_F(CheckCommandTest, FolderThatCannotBeListedIsSaidSo) {
  files_.add_file("/locked/a.txt", good_file(1));
  files_.add_file("/home/u/x.txt", good_file(1));
  files_.fail_next("/locked", platform::FakeFileSystem::Operation::open,
                   platform::FileError::from_errno(EACCES));
  const Checked result = run({"/locked", "/home/u/x.txt"});
  EXPECT_EQ(result.exit_status(), 1);
  EXPECT_EQ(result.output(),
            "checking the folder /locked\n"
            "/locked: error: the folder cannot be read: Permission denied\n"
            "/home/u/x.txt: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
            "1 file, 1 would merge, 1 record in all (at most 1000 in one merge)\n");
  EXPECT_EQ(result.errors(), "");
}

// The last line counts only the records of files that would merge, against
// the 1000 that one merge holds: 1000 fit, 1001 do not.
TEST_F(CheckCommandTest, LastLineCountsTheRecordsOfFilesThatMerge) {
  struct Case {
    std::vector<int> counts;  // records per file
    std::string last_line;
  };
  const Case cases[] = {
      {{}, "the folder has no .stt files\n"},
      {{200, 200, 200, 200, 200},
       "5 files, 5 would merge, 1000 records in all (at most 1000 in one merge)\n"},
      // The sixth brings record 1001: it would not merge, its records are
      // not counted; the seventh is checked on its own.
      {{200, 200, 200, 200, 200, 1},
       "6 files, 5 would merge, 1000 records in all (at most 1000 in one merge)\n"},
      {{200, 200, 200, 200, 200, 1, 1},
       "7 files, 6 would merge, 1001 records in all: more than the 1000 of one merge\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (std::size_t f = 0; f < c.counts.size(); ++f) {
      names.push_back("/f" + std::to_string(f + 1) + ".txt");
      files_.add_file(names.back(), good_file(c.counts[f]));
    }
    const std::vector<std::string_view> arguments(names.begin(), names.end());
    const Checked result =
        run(c.counts.empty() ? std::vector<std::string_view>{"--kind=stt"} : arguments);
    EXPECT_TRUE(result.output().ends_with(c.last_line)) << result.output();
  }
}

TEST_F(CheckCommandTest, WrongCommandLinesExitWith2) {
  for (const std::vector<std::string_view>& arguments :
       std::vector<std::vector<std::string_view>>{{"--kind=doc"},
                                                  {"--nosuch"},
                                                  {"--kind=txt", "a.txt"},
                                                  {"-k"},
                                                  {"--kind=txt", "--kind=txt"},
                                                  {"--kind=stt", "--kind=txt"}}) {
    const Checked result = run(arguments);
    EXPECT_EQ(result.exit_status(), 2);
    EXPECT_EQ(result.output(), "");
    EXPECT_TRUE(result.errors().starts_with("mapmerge: ")) << result.errors();
    EXPECT_TRUE(
        result.errors().ends_with("; usage: mapmerge --check [--kind=txt|stt] [FILE...]\n"));
  }
}

TEST_F(CheckCommandTest, MissingDataFolderIsReported) {
  folder_ = {"e:\\data\\map\\", std::nullopt};
  const Checked result = run({});
  EXPECT_EQ(result.exit_status(), 1);
  EXPECT_EQ(
      result.output(),
      "checking the data folder e:\\data\\map\\\n"
      "e:\\data\\map\\: error: the folder cannot be read: No folder is set for this drive.\n");
}

}  // namespace
}  // namespace check
