#include "plot/plot_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace plot {
namespace {

ChannelValues all(std::int32_t value) {
  ChannelValues values;
  values.fill(value);
  return values;
}

TEST(PlotSummary, RangesAndFlatChannels) {
  PlotData data;
  data.files = {{"a.txt", 0, 3}};
  data.times = {0, 4, 8};
  data.channels = {all(5), all(5), all(5)};
  data.channels[1][0] = -7;                                         // channel 1 varies
  data.channels[2][63] = std::numeric_limits<std::int32_t>::max();  // channel 64 too
  const PlotSummary summary = summarize(data);
  EXPECT_EQ(summary.values[0].low, -7);
  EXPECT_EQ(summary.values[0].high, 5);
  EXPECT_EQ(summary.values[63].high, std::numeric_limits<std::int32_t>::max());
  EXPECT_FALSE(summary.flat[0]);
  EXPECT_TRUE(summary.flat[1]);
  EXPECT_FALSE(summary.flat[63]);
  EXPECT_EQ(summary.flat_channels, 62);
}

// One record says nothing about whether a lead moves: no channel is flat.
TEST(PlotSummary, FlatNeedsTwoRecords) {
  PlotData data;
  data.files = {{"a.txt", 0, 1}};
  data.times = {0};
  data.channels = {all(1)};
  EXPECT_EQ(summarize(data).flat_channels, 0);
  data.times.push_back(1);
  data.channels.push_back(all(1));
  EXPECT_EQ(summarize(data).flat_channels, 64);
}

// A channel flat through one file only is counted as the picture shades
// it, and named with that file; the common scale spans every channel.
TEST(PlotSummary, AChannelFlatThroughOneFileIsCountedAndNamed) {
  PlotData data;
  data.files = {{"in/run01.txt", 0, 3}, {"run02.txt", 40000, 2}, {"one.txt", 80000, 1}};
  data.times = {0, 4, 8, 40000, 40004, 80000};
  for (std::int32_t r = 0; r < 6; ++r) {
    ChannelValues values;
    for (int c = 0; c < channel_count; ++c) values[c] = r * 10 + c;  // every channel varies
    values[11] = 7;                                                  // channel 12 flat throughout
    if (r >= 3) values[45] = -1;  // channel 46 flat in run02 (one.txt: one record says nothing)
    values[0] = r < 3 ? 1 : r < 5 ? 2 : 3;  // channel 1 flat in run01 and in run02
    data.channels.push_back(values);
  }
  const PlotSummary summary = summarize(data);
  EXPECT_TRUE(summary.flat[11]);
  EXPECT_FALSE(summary.flat[45]);
  EXPECT_EQ(summary.flat_in_files[45], std::vector<std::size_t>{1});
  EXPECT_EQ(summary.flat_in_files[0], (std::vector<std::size_t>{0, 1}));
  EXPECT_TRUE(summary.flat_in_files[11].empty());
  EXPECT_EQ(summary.flat_channels, 3);
  EXPECT_EQ(flat_channel_names(data, summary), "ch1 (run01, run02), ch12, ch46 (run02)");
  EXPECT_EQ(summary.all_values.low, -1);
  EXPECT_EQ(summary.all_values.high, 50 + 63);
}

TEST(PlotSummary, ShortFileNameLeavesOutFoldersAndExtension) {
  EXPECT_EQ(short_file_name("demo/d/data/map/run02.txt"), "run02");
  EXPECT_EQ(short_file_name("測定.stt"), "測定");
  EXPECT_EQ(short_file_name(".hidden"), ".hidden");
  EXPECT_EQ(short_file_name("-"), "-");
}

TEST(PlotSummary, DistinctFileNamesKeepWhatTellsTheFilesApart) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> distinct;
  };
  const Case cases[] = {
      {{"2026-12-17_ecg_run01.txt", "2026-12-17_ecg_run02.txt"}, {"run01", "run02"}},
      // Back to the separator: "run0" is shared, yet the names are run01...
      {{"lab-run01.txt", "lab-run02.stt", "lab-run10.txt"}, {"run01", "run02", "run10"}},
      {{"run01.txt", "run02.txt"}, {"run01", "run02"}},
      {{"patientA_1.txt", "patientB_1.txt"}, {"patientA_1", "patientB_1"}},
      // A name that is all beginning keeps it, and so do the others.
      {{"a_.txt", "a_b.txt"}, {"a_", "a_b"}},
      {{"計測_01.txt", "計測_02.txt"}, {"01", "02"}},
      {{"2026-12-17_ecg_run01.txt"}, {"2026-12-17_ecg_run01"}},
      {{"#1", "#2"}, {"#1", "#2"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<PlotFile> files;
    for (const std::string& name : c.names) files.push_back({name, 0, 1});
    EXPECT_EQ(distinct_file_names(files), c.distinct) << ::testing::PrintToString(c.names);
  }
}

TEST(PlotSummary, TimeRangeTakesRecordsAndFileStartsInAnyOrder) {
  PlotData data;
  data.files = {{"a.txt", 100, 2}, {"b.txt", 40000, 0}, {"c.txt", -5, 1}};
  data.times = {100, 90, -5};
  data.channels = {all(0), all(0), all(0)};
  const PlotSummary summary = summarize(data);
  EXPECT_EQ(summary.time.low, -5);
  EXPECT_EQ(summary.time.high, 40000);
}

TEST(PlotSummary, NoRecordsNoFlatChannels) {
  PlotData data;
  data.files = {{"empty.txt", 0, 0}};
  const PlotSummary summary = summarize(data);
  EXPECT_EQ(summary.flat_channels, 0);
  EXPECT_EQ(summary.time.low, 0);
  EXPECT_EQ(summary.time.high, 0);
}

}  // namespace
}  // namespace plot
