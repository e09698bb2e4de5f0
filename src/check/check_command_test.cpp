#include "check/check_command.h"

#include <gtest/gtest.h>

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

class CheckCommandTest : public testing::Test {
 protected:
  CheckCommandTest() { files_.add_folder("d:\\data\\map"); }

  CommandResult run(std::vector<std::string_view> arguments) {
    return run_check_command(arguments, files_, environment_, folder_);
  }

  platform::FakeFileSystem files_;
  platform::FakeEnvironment environment_;
  DataFolder folder_{"d:\\data\\map\\", "/drive/d/data/map/"};
};

TEST_F(CheckCommandTest, DataFolderFilesInNameOrderWithTheFolderFirst) {
  files_.add_file("d:\\data\\map\\b.txt", good_file(2));
  files_.add_file("d:\\data\\map\\A.STT", good_file(1));
  files_.add_file("d:\\data\\map\\c.txt", "1\n5\n1 2 x\n");
  files_.add_file("d:\\data\\map\\notes.doc", "x");
  // "表.txt": the name is converted to UTF-8 for the report.
  files_.add_file("d:\\data\\map\\\x95\x5C.txt", good_file(0));
  const CommandResult result = run({});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.output,
            "checking the data folder d:\\data\\map\\ (/drive/d/data/map/)\n"
            "/drive/d/data/map/A.STT: 1 record, time 0 to 0; as file 1 the merge starts it at 0\n"
            "/drive/d/data/map/b.txt: 2 records, time 0 to 10; as file 2 the merge starts it at "
            "40000\n"
            "/drive/d/data/map/c.txt:3:5: error: list-directed I/O syntax error (59)\n"
            "    at record 1's channel 3\n"
            "/drive/d/data/map/\xE8\xA1\xA8.txt: no records (count 0)\n"
            "/drive/d/data/map/\xE8\xA1\xA8.txt:1:1: warning: count 0: the file adds no records, "
            "yet takes a place on the time axis\n"
            "4 files, 3 would merge, 3 records in all (at most 1000 in one merge)\n");
}

// A listed name is used as it is: the data folder and a long file name
// together may well be longer than a name field takes.
TEST_F(CheckCommandTest, LongNamesInTheDataFolderAreCheckedWhole) {
  const std::string name = std::string(250, 'a') + ".txt";
  files_.add_file("d:\\data\\map\\" + name, good_file(1));
  files_.add_file("d:\\data\\map\\" + name.substr(0, 244), good_file(2));
  const CommandResult result = run({});
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find("/drive/d/data/map/" + name + ": 1 record,"), std::string::npos)
      << result.output;
}

TEST_F(CheckCommandTest, KindChoosesOneExtension) {
  files_.add_file("d:\\data\\map\\a.txt", good_file(1));
  files_.add_file("d:\\data\\map\\b.stt", good_file(1));
  const CommandResult stt = run({"--kind=stt"});
  EXPECT_EQ(stt.exit_status, 0);
  EXPECT_NE(stt.output.find("b.stt: 1 record,"), std::string::npos);
  EXPECT_EQ(stt.output.find("a.txt"), std::string::npos);
  EXPECT_TRUE(
      stt.output.ends_with("1 file, 1 would merge, 1 record in all (at most 1000 in one "
                           "merge)\n"));
}

TEST_F(CheckCommandTest, FileArgumentsAreCheckedInTheOrderGiven) {
  files_.add_file("/home/u/x.txt", good_file(3));
  const CommandResult result = run({"--", "/home/u/x.txt", "/home/u/nosuch.txt"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output,
            "/home/u/x.txt: 3 records, time 0 to 20; as file 1 the merge starts it at 0\n"
            "/home/u/nosuch.txt: error: file not found (29)\n"
            "2 files, 1 would merge, 3 records in all (at most 1000 in one merge)\n");
}

TEST_F(CheckCommandTest, TooManyRecordsForOneMergeIsShownInTheLastLine) {
  std::vector<std::string> names;
  for (int f = 1; f <= 6; ++f) {
    names.push_back("/f" + std::to_string(f) + ".txt");
    files_.add_file(names.back(), good_file(200));
  }
  const std::vector<std::string_view> arguments(names.begin(), names.end());
  const CommandResult result = run(arguments);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.output.find("/f6.txt:2:1: error: Program Exception - array bounds exceeded "
                               "(161)\n    at record 1: it would be record 1001 of the merge"),
            std::string::npos);
  EXPECT_TRUE(result.output.ends_with(
      "6 files, 5 would merge, 1200 records in all: more than the 1000 of one merge\n"));
}

TEST_F(CheckCommandTest, WrongCommandLinesExitWith2) {
  for (const std::vector<std::string_view>& arguments : std::vector<std::vector<std::string_view>>{
           {"--kind=doc"}, {"--nosuch"}, {"--kind=txt", "a.txt"}, {"-k"}}) {
    const CommandResult result = run(arguments);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(result.errors.starts_with("mapmerge: ")) << result.errors;
    EXPECT_TRUE(result.errors.ends_with("; usage: mapmerge --check [--kind=txt|stt] [FILE...]\n"));
  }
}

TEST_F(CheckCommandTest, MissingDataFolderIsReported) {
  folder_ = {"e:\\data\\map\\", std::nullopt};
  const CommandResult result = run({});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(
      result.output.starts_with("checking the data folder e:\\data\\map\\\n"
                                "e:\\data\\map\\: error: the folder cannot be read: "))
      << result.output;
}

}  // namespace
}  // namespace check
