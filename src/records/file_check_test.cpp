#include "records/file_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/fake_file_system.h"
#include "textio/test_runtime.h"

namespace records {
namespace {

// A record's lines: the time value, then 64 channel values on one line.
std::string record(int time, const std::string& channels = "") {
  std::string values = channels;
  for (int c = 0; c < 64; ++c) values += (values.empty() ? "" : " ") + std::to_string(c);
  return std::to_string(time) + "\n" + values + "\n";
}

// A file of `count` good records with times 0, 10, 20, ...
std::string good_file(int count) {
  std::string bytes = std::to_string(count) + "\n";
  for (int r = 0; r < count; ++r) bytes += record(r * 10);
  return bytes;
}

// 63 values: a channel line that lacks its last value.
std::string channels_63() {
  std::string values;
  for (int c = 0; c < 63; ++c) values += std::to_string(c) + " ";
  return values;
}

class ListCheckTest : public testing::Test {
 protected:
  // Checks a new file of these contents as the next of the list.
  FileResult check(const std::string& contents) {
    const std::string name = "f" + std::to_string(++files_made_) + ".txt";
    files_.add_file("/data/" + name, contents);
    return check_file(name, name);
  }
  // Checks the file of that name in /data as the next of the list.
  FileResult check_file(const std::string& shown_name, const std::string& name) {
    return list_.check_next({shown_name, "/data/" + name});
  }

  platform::FakeFileSystem files_;
  platform::FakeEnvironment environment_;
  ListCheck list_{files_, environment_};
  int files_made_ = 0;
};

// Each fault is found at the value that causes it, with the merge's message.
TEST_F(ListCheckTest, FaultsArePlacedAtTheirValue) {
  struct Case {
    std::string contents;
    int message;
    textio::InputPlace place;
    std::string where;
  };
  const std::string time_5 = "1\n5\n";
  const std::vector<Case> cases = {
      {"abc\n", 59, {1, 1}, "at the count"},
      {"  2x 7\n", 59, {1, 3}, "at the count"},
      {"\n\n   +\n", 59, {3, 4}, "at the count"},
      {"", 24, {1, 1}, "at the count"},
      {"2147483648\n", 64, {1, 1}, "at the count"},
      {"1\r\n 7x\r\n", 59, {2, 2}, "at record 1's time value"},
      {"1\n  12-3\n", 64, {2, 3}, "at record 1's time value"},
      {"1\n)\n", 59, {2, 1}, "at record 1's time value"},
      {time_5, 24, {2, 2}, "at record 1's channel 1"},
      {time_5 + "1 2 3", 24, {3, 6}, "at record 1's channel 4"},
      {time_5 + "\x1a\n" + channels_63() + "1\n", 24, {3, 1}, "at record 1's channel 1"},
      {time_5 + "1 2 3 4 5 6 7 8 9 10 'q'\n", 64, {3, 22}, "at record 1's channel 11"},
      {time_5 + "1 'abc\n\n", 24, {3, 3}, "at record 1's channel 2"},
      {time_5 + "1 2\r3\n", 59, {3, 3}, "at record 1's channel 2"},
      {"2\n" + record(0) + "7\n" + channels_63() + "x\n", 59, {5, 180}, "at record 2's channel 64"},
      {good_file(200) + record(0), 0, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.contents.substr(0, 40)));
    const FileResult result = check(c.contents);
    EXPECT_EQ(result.message.number(), c.message);
    if (c.message == 0) continue;
    ASSERT_FALSE(result.findings.empty());
    const Finding& error = result.findings.back();
    EXPECT_TRUE(error.error);
    ASSERT_TRUE(error.place.has_value());
    EXPECT_EQ(error.place->line, c.place.line);
    EXPECT_EQ(error.place->column, c.place.column);
    EXPECT_EQ(error.where, c.where);
  }
}

// A count above 200 fails at the count once 200 records are read. A count
// that a merge could have written (up to 1000) is said to look like a
// merged file: an earlier merge left among the measurement files.
TEST_F(ListCheckTest, CountAbove200FailsAtTheCountAfterReading200Records) {
  const std::string merged_file_note =
      "this looks like a merged file (a merge writes up to 1000 records), not a measurement file";
  struct Case {
    std::string count;
    std::string note;
  };
  const Case cases[] = {{"  201", merged_file_note},
                        {"  1000", merged_file_note},
                        {"  1001", ""},
                        {"  2147483647", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::string contents = c.count + "\n";
    for (int r = 0; r < 201; ++r) contents += record(r);
    const FileResult result = check(contents);
    EXPECT_EQ(result.message.number(), 161);
    ASSERT_EQ(result.findings.size(), 1u);
    EXPECT_EQ(result.findings[0].text, "Program Exception - array bounds exceeded (161)");
    EXPECT_EQ(result.findings[0].place, (textio::InputPlace{1, 3}));
    EXPECT_EQ(result.findings[0].where, "at the count, " + c.count.substr(2) + ": record 201 is " +
                                            "more than the 200 records a file may hold");
    EXPECT_EQ(result.findings[0].note, c.note);
  }
}

TEST_F(ListCheckTest, GoodFileGivesItsCountTimesAndMergedStart) {
  EXPECT_EQ(check(good_file(3)).message.number(), 0);
  const FileResult second = check(good_file(150));
  EXPECT_EQ(second.message.number(), 0);
  EXPECT_TRUE(second.findings.empty());
  EXPECT_EQ(second.record_count, 150);
  EXPECT_EQ(second.first_time, 0);
  EXPECT_EQ(second.last_time, 1490);
  EXPECT_EQ(second.first_merged_time, 40000);
  EXPECT_EQ(list_.total_records(), 153);
}

TEST_F(ListCheckTest, WarningsForWhatMergesButLooksWrong) {
  struct Case {
    std::string contents;
    textio::InputPlace place;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"0\n", {1, 1}, "count 0: the file adds no records, yet takes a place on the time axis"},
      {"  -2\n", {1, 3}, "count -2: the file adds no records, yet takes a place on the time axis"},
      {"3\n" + record(10) + "  5\n" + record(0).substr(2) + record(5),
       {4, 3},
       "time value 5 of record 2 is not greater than the one before (10); 1 later record "
       "likewise"},
      {"1\n0\n64*7 , 8\n", {3, 8}, "values after the last record (1) are never read"},
      {good_file(1) + "\n  \n\t7\n", {6, 2}, "values after the last record (1) are never read"},
      {"0 , 2\n", {1, 5}, "values after the count are never read"},
      {"1 x\n0\n64*0\n",
       {1, 3},
       "text after the count is never read: the next read begins on a new line"},
      {"2\n0/\n64*0,5\n1\n64*0\n",
       {2, 2},
       "text after record 1's time value is never read: the next read begins on a new line; 1 "
       "later line likewise"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FileResult result = check(c.contents);
    EXPECT_EQ(result.message.number(), 0);
    ASSERT_FALSE(result.findings.empty());
    EXPECT_FALSE(result.findings.back().error);
    EXPECT_EQ(result.findings.back().place, c.place);
    EXPECT_EQ(result.findings.back().text, c.text);
  }
}

// A line that marks the end is no left-over, nor is a slash that ends a
// statement's values (the channels after it keep their values).
TEST_F(ListCheckTest, NoWarningForWhatEndsValues) {
  EXPECT_TRUE(check(good_file(2) + "\x1a\n").findings.empty());
  EXPECT_TRUE(check(good_file(2) + "  , \n\x1a").findings.empty());
  EXPECT_TRUE(check("2\n0\n1 2 3/\n1\n1 2/\n").findings.empty());
}

// The merge shifts file n's times by 40000 x (n - 1) in 32 bits: a time
// that the shift takes past 2147483647 wraps round.
TEST_F(ListCheckTest, TimeThatTheShiftWrapsIsAWarning) {
  EXPECT_TRUE(check("1\n2147483647\n64*0\n").findings.empty());  // file 1: no shift
  const FileResult second = check("3\n2147443647\n64*0\n2147443648\n64*0\n2147483647\n64*0\n");
  EXPECT_EQ(second.message.number(), 0);
  ASSERT_EQ(second.findings.size(), 1u);
  EXPECT_EQ(second.findings[0].place, (textio::InputPlace{4, 1}));
  EXPECT_EQ(second.findings[0].text,
            "time value 2147443648 of record 2 goes past 2147483647 when the merge shifts it as "
            "file 2, and wraps round to -2147483648; 1 later record likewise");
}

TEST_F(ListCheckTest, SameFileTwiceIsAWarning) {
  files_.add_file("/data/a.txt", good_file(1));
  EXPECT_TRUE(check_file("a.txt", "a.txt").findings.empty());
  const FileResult again = check_file("./a.txt", "./a.txt");
  EXPECT_EQ(again.message.number(), 0);
  ASSERT_EQ(again.findings.size(), 1u);
  EXPECT_EQ(again.findings[0].text, "the same file as a.txt");
  // Another file is not the same; a third name of a.txt is the same as the
  // name it was first checked under.
  files_.add_file("/data/b.txt", good_file(1));
  EXPECT_TRUE(check_file("b.txt", "b.txt").findings.empty());
  const FileResult third = check_file("././a.txt", "././a.txt");
  ASSERT_EQ(third.findings.size(), 1u);
  EXPECT_EQ(third.findings[0].text, "the same file as a.txt");
}

// A check only reads, and takes no lock: a file held for writing is
// checked, and the check keeps no writer out.
TEST_F(ListCheckTest, FilesAreReadWithoutALock) {
  files_.add_file("/data/a.txt", good_file(1));
  platform::OpenResult writer = files_.open("/data/a.txt", platform::Access::read_write,
                                            platform::Disposition::open_existing);
  ASSERT_FALSE(writer.error);
  EXPECT_EQ(check_file("a.txt", "a.txt").message.number(), 0);
}

TEST_F(ListCheckTest, MissingFileFailsWithoutAPlace) {
  const FileResult result = check_file("nosuch.txt", "nosuch.txt");
  EXPECT_EQ(result.message.number(), 29);
  ASSERT_EQ(result.findings.size(), 1u);
  EXPECT_EQ(result.findings[0].text, "file not found (29)");
  EXPECT_FALSE(result.findings[0].place.has_value());
}

TEST_F(ListCheckTest, FailingCloseIsTheMergesCloseError) {
  files_.add_file("/data/a.txt", good_file(1));
  files_.fail_next("/data/a.txt", platform::FakeFileSystem::Operation::close,
                   platform::FileError::from_errno(5));
  EXPECT_EQ(check_file("a.txt", "a.txt").message.number(), 28);
  // The unit was torn down: the next file reads from its start.
  EXPECT_EQ(check(good_file(2)).record_count, 2);
}

// A merge holds 1000 records: the file that brings record 1001 fails at
// that record; files after it are still checked on their own.
TEST_F(ListCheckTest, RecordBeyondTheMergesCapacityFailsAtItsTimeValue) {
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(check(good_file(200)).message.number(), 0);
  EXPECT_EQ(check(good_file(150)).message.number(), 0);
  const FileResult sixth = check(good_file(60));
  EXPECT_EQ(sixth.message.number(), 161);
  ASSERT_EQ(sixth.findings.size(), 1u);
  EXPECT_EQ(sixth.findings[0].place, (textio::InputPlace{2 + 2 * 50, 1}));
  EXPECT_EQ(sixth.findings[0].where,
            "at record 51: it would be record 1001 of the merge, which holds at most 1000");
  EXPECT_EQ(check(good_file(5)).message.number(), 0);
  // The sixth would not merge: its records are not counted.
  EXPECT_EQ(list_.total_records(), 955);
}

// The merged records handed out are the files' records as the merge lays
// them: in order, each file's times shifted by its position.
TEST_F(ListCheckTest, MergedRecordsAreTheFilesRecordsShifted) {
  ASSERT_EQ(check(good_file(2)).record_count, 2);
  ASSERT_EQ(check(good_file(3)).record_count, 3);
  const MergedRecords merged = list_.merged_records();
  ASSERT_EQ(merged.count(), 5);
  EXPECT_EQ(merged.time(2), 10);
  EXPECT_EQ(merged.time(3), 40000);
  EXPECT_EQ(merged.time(5), 40020);
  EXPECT_EQ(merged.channels(5)[63], 63);
}

// A list check puts back the runtime it replaced: a failure after it goes
// where it went before, and a second list check after the first works as
// the first did.
TEST(ListCheckRuntime, TheReplacedRuntimeIsPutBack) {
  textio::TestRuntime rt;
  platform::FakeFileSystem files;
  platform::FakeEnvironment environment;
  files.add_file("/data/a.txt", good_file(2));
  for (int round = 0; round < 2; ++round) {
    ListCheck list(files, environment);
    EXPECT_EQ(&textio::files(), &files);
    EXPECT_EQ(list.check_next({"a.txt", "/data/a.txt"}).record_count, 2);
    EXPECT_EQ(list.merged_records().count(), 2);
  }
  EXPECT_EQ(&textio::files(), &rt.files);
  EXPECT_EQ(rt.run([] { (void)merged_time(1001); }), 1);
  EXPECT_EQ(rt.message_number(), 161);
}

}  // namespace
}  // namespace records
