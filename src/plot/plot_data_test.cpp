#include "plot/plot_data.h"

#include <gtest/gtest.h>

#include <limits>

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
