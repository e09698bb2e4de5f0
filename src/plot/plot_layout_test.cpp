/*
 * Tests the plot's layout arithmetic. It checks that channels fill an 8-column grid row by row and
 * that every panel and its trace area lie inside the grid, apart from their neighbours. It also
 * checks that scale, share_x and value_y put values and time shares onto pixel coordinates, even
 * at the limits of a 32-bit value or with a range of no width.
 */
#include "plot/plot_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace plot {
namespace {

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

TEST(PlotLayout, ChannelsFillTheGridRowByRow) {
  struct Case {
    int channel, row, column;
  };
  // Channel 9 starts the second row, and 64 fills the last cell, 8 by 8.
  for (const Case& c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{8, 1, 8}, Case{9, 2, 1}, Case{17, 3, 1},
                        Case{63, 8, 7}, Case{64, 8, 8}}) {
    EXPECT_EQ(panel_row(c.channel), c.row) << c.channel;
    EXPECT_EQ(panel_column(c.channel), c.column) << c.channel;
  }
}

TEST(PlotLayout, PanelsLieInsideTheGridAndApartFromEachOther) {
  for (int channel = 1; channel <= channel_count; ++channel) {
    const Box panel = panel_box(channel);
    EXPECT_GE(panel.left, grid_box.left) << channel;
    EXPECT_LE(panel.right(), grid_box.right()) << channel;
    EXPECT_GE(panel.top, grid_box.top) << channel;
    EXPECT_LE(panel.bottom(), grid_box.bottom()) << channel;
    // Only a panel before the last column has a right-hand neighbour, channel + 1; the one below
    // it is channel + grid_columns.
    if (panel_column(channel) < grid_columns) {
      EXPECT_LT(panel.right(), panel_box(channel + 1).left) << channel;
    }
    if (panel_row(channel) < grid_rows) {
      EXPECT_LT(panel.bottom(), panel_box(channel + grid_columns).top) << channel;
    }
    const Box area = trace_area(channel);
    // The trace area keeps clear of the label strip at the top and bottom of its panel.
    EXPECT_GT(area.top, panel.top + label_strip - 1) << channel;
    EXPECT_LT(area.bottom(), panel.bottom() - label_strip + 1) << channel;
  }
  EXPECT_LE(time_labels_baseline, picture_height);
}

TEST(PlotLayout, ScaleMapsTheEndsOfAnyRangeOntoTheEndsOfTheArea) {
  struct Case {
    std::int64_t value, low, high;
    double expected;  // between from = 100 and to = 300
  };
  // A range with low equal to high maps every value to the middle, 200. The last case needs 64-bit
  // inputs, since its values lie past the 32-bit limit.
  const Case cases[] = {
      {lowest, lowest, highest, 100},
      {highest, lowest, highest, 300},
      {0, lowest, highest, 200},  // 2^31 of 2^32 - 1: the middle within a pixel
      {-1, -1, 0, 100},
      {5, 5, 5, 200},  // no range at all: the middle
      {lowest, lowest, lowest, 200},
      {40000, 0, 80000, 200},
      {std::int64_t{highest} + 40000, 0, std::int64_t{highest} + 40000, 300},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(scale(c.value, c.low, c.high, 100, 300), c.expected, 1e-6)
        << c.value << " in " << c.low << ".." << c.high;
  }
}

// Every value of a channel's range lands inside the trace area, whatever
// the range.
TEST(PlotLayout, EveryValueOfARangeLiesInsideItsPanel) {
  const ValueRange ranges[] = {{lowest, highest}, {lowest, lowest}, {highest, highest},
                               {-1, 0},           {0, 1000},        {lowest, lowest + 1}};
  for (int channel : {1, 9, 64}) {
    const Box area = trace_area(channel);
    for (const ValueRange& range : ranges) {
      for (std::int32_t value :
           {range.low, range.high, static_cast<std::int32_t>(range.low / 2 + range.high / 2)}) {
        const double y = value_y(area, value, range);
        EXPECT_TRUE(y >= area.top && y <= area.bottom()) << value << " gives y " << y;
      }
      // The highest value lands on the area's top, unless the range has no width and centres it.
      EXPECT_DOUBLE_EQ(value_y(area, range.high, range),
                       range.low == range.high ? area.top + area.height / 2 : area.top);
    }
  }
}

TEST(PlotLayout, TimeRunsToTheRightAndValuesUpwards) {
  const Box area = trace_area(1);
  EXPECT_DOUBLE_EQ(share_x(area, 0), area.left);
  EXPECT_DOUBLE_EQ(share_x(area, 0.5), area.left + area.width / 2);
  const ValueRange values{-50, 50};
  // The y axis points down, so the low end of the range lands on the bottom edge.
  EXPECT_DOUBLE_EQ(value_y(area, -50, values), area.bottom());
  EXPECT_DOUBLE_EQ(value_y(area, 50, values), area.top);
}

}  // namespace
}  // namespace plot
