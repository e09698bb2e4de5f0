#include "plot/plot_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/fake_file_system.h"

namespace plot {
namespace {

// A file of `count` records with times first, first + 10, ...; channel c of
// record r holds 100 * r + c.
std::string measurement(int count, int first = 0) {
  std::string bytes = std::to_string(count) + "\n";
  for (int r = 0; r < count; ++r) {
    bytes += std::to_string(first + 10 * r) + "\n";
    for (int c = 1; c <= 64; ++c) bytes += std::to_string(100 * r + c) + (c < 64 ? " " : "\n");
  }
  return bytes;
}

class PlotInputTest : public testing::Test {
 protected:
  PlotInput read(const std::vector<std::string>& paths) {
    return read_plot_files(paths, files_, environment_);
  }
  platform::FakeFileSystem files_;
  platform::FakeEnvironment environment_;
};

TEST_F(PlotInputTest, FilesLieOnTheTimeAxisAsTheMergeLaysThem) {
  files_.add_file("/data/one.txt", measurement(2, 5));
  files_.add_file("/data/empty.txt", "0\n");
  files_.add_file("/data/three.txt", measurement(3));
  const PlotInput input = read({"/data/one.txt", "/data/empty.txt", "/data/three.txt"});
  ASSERT_TRUE(input.data) << input.errors;
  const PlotData& data = *input.data;
  EXPECT_EQ(data.times, (std::vector<std::int32_t>{5, 15, 80000, 80010, 80020}));
  ASSERT_EQ(data.channels.size(), 5u);
  EXPECT_EQ(data.channels[1][0], 101);
  EXPECT_EQ(data.channels[4][63], 264);
  ASSERT_EQ(data.files.size(), 3u);
  EXPECT_EQ(data.files[0].name, "one.txt");
  EXPECT_EQ(data.files[0].start_time, 5);
  EXPECT_EQ(data.files[1].start_time, 40000);  // no records: where its first would lie
  EXPECT_EQ(data.files[1].record_count, 0);
  EXPECT_EQ(data.files[2].start_time, 80000);
  EXPECT_EQ(data.files[2].record_count, 3);
}

TEST_F(PlotInputTest, AFileThatWouldNotMergeGivesItsCheckLinesAndNoData) {
  files_.add_file("/data/good.txt", measurement(1));
  files_.add_file("/data/bad.txt", "1\n0\n1 2 x\n");
  const PlotInput input = read({"/data/good.txt", "/data/bad.txt", "/data/missing.txt"});
  EXPECT_FALSE(input.data);
  EXPECT_EQ(input.errors,
            "/data/bad.txt:3:5: error: list-directed I/O syntax error (59)\n"
            "    at record 1's channel 3\n"
            "/data/missing.txt: error: file not found (29)\n");
}

TEST_F(PlotInputTest, MoreRecordsThanOneMergeHoldsIsAnError) {
  std::vector<std::string> paths;
  for (int f = 1; f <= 6; ++f) {
    paths.push_back("/data/f" + std::to_string(f) + ".txt");
    files_.add_file(paths.back(), measurement(200));
  }
  const PlotInput input = read(paths);
  EXPECT_FALSE(input.data);
  EXPECT_TRUE(input.errors.starts_with("/data/f6.txt:")) << input.errors;
  EXPECT_NE(input.errors.find("it would be record 1001 of the merge"), std::string::npos);
}

// A merge's output, read back with its times as they are; its files are
// found from them. More records than a merge holds is the one error.
TEST_F(PlotInputTest, AMergedFileIsReadAsTheMergeWroteIt) {
  std::string merged = "5\r\n";
  for (const int time : {5, 15, 40000, 80000, 80010}) {
    merged += std::to_string(time) + "\r\n0";
    for (int c = 2; c <= 64; ++c) merged += " 7";
    merged += "\r\n";
  }
  files_.add_file("/data/m.txt", merged);
  const PlotInput input = read_merged_plot_file("/data/m.txt", files_, environment_);
  ASSERT_TRUE(input.data) << input.errors;
  EXPECT_EQ(input.data->times, (std::vector<std::int32_t>{5, 15, 40000, 80000, 80010}));
  EXPECT_EQ(input.data->channels[4][63], 7);
  EXPECT_EQ(input.data->title, "m.txt");
  ASSERT_EQ(input.data->files.size(), 3u);
  EXPECT_EQ(input.data->files[2].start_time, 80000);
  EXPECT_EQ(input.data->files[2].record_count, 2);

  files_.add_file("/data/big.txt", measurement(1001));
  const PlotInput big = read_merged_plot_file("/data/big.txt", files_, environment_);
  EXPECT_FALSE(big.data);
  EXPECT_NE(big.errors.find("record 1001 is more than the 1000 records a merged file may hold"),
            std::string::npos)
      << big.errors;
}

TEST(MergedFiles, AFileBeginsWhereTheTimeRisesByHalfTheShiftOrMore) {
  struct Case {
    std::vector<std::int32_t> times;
    std::vector<PlotFile> files;  // name, start, records
  };
  const Case cases[] = {
      {{}, {}},
      {{0, 10, 20}, {{"#1", 0, 3}}},
      // The usual merge: each file from 0, 40000 further on.
      {{0, 10, 40000, 40010, 80000}, {{"#1", 0, 2}, {"#2", 40000, 2}, {"#3", 80000, 1}}},
      // Files that begin at times of their own; a file without records
      // leaves no trace.
      {{5, 15, 40000, 120300}, {{"#1", 5, 2}, {"#2", 40000, 1}, {"#3", 120300, 1}}},
      // Times that go back inside a file begin no file.
      {{100, 50, 60, 40100}, {{"#1", 100, 3}, {"#2", 40100, 1}}},
      // A step just short of half the shift stays in the file.
      {{0, 19999, 39999}, {{"#1", 0, 2}, {"#2", 39999, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.times));
    const std::vector<PlotFile> found = merged_files(c.times);
    ASSERT_EQ(found.size(), c.files.size());
    for (std::size_t f = 0; f < found.size(); ++f) {
      EXPECT_EQ(found[f].name, c.files[f].name);
      EXPECT_EQ(found[f].start_time, c.files[f].start_time);
      EXPECT_EQ(found[f].record_count, c.files[f].record_count);
    }
  }
}

}  // namespace
}  // namespace plot
