/*
 * Tests lay_time_axis on data built from lists of record times, one list per file. Worked cases
 * check record and file shares, a large pseudo-random merge checks bounds, and a last case checks
 * record counts that disagree with the records.
 */
#include "plot/time_axis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace plot {
namespace {

// The two 32-bit extremes let the times of one file span the whole int32 range.
constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

// Data of files with these record times; the channels do not matter here.
PlotData files_with_times(const std::vector<std::vector<std::int32_t>>& files) {
  PlotData data;
  for (const std::vector<std::int32_t>& times : files) {
    // The record count is the number of its times; a file without times gets 0 in the middle
    // field.
    data.files.push_back(
        {"f", times.empty() ? 0 : times.front(), static_cast<std::int32_t>(times.size())});
    for (std::int32_t time : times) {
      data.times.push_back(time);
      // One empty channel row per time keeps channels and times the same length.
      data.channels.push_back({});
    }
  }
  return data;
}

TEST(TimeAxis, FilesStandSideBySideInProportionToTheirRecords) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::int32_t>> files;
    std::vector<double> record_share;
    std::vector<double> file_share;
  };
  // Worked case: eight records give a cell of 1/8, so file 2 begins at 4/8 = 0.5 and its first
  // record lies at 0.5 + 1/16 = 0.5625. In "times placed within the file", a cell is 0.25 and the
  // room is 0.75, so time 1 lies at 0.125 + 0.75 × 1/30 = 0.15.
  const Case cases[] = {
      {"two files, 40000 apart",
       {{0, 10, 20, 30}, {40000, 40010, 40020, 40030}},
       {0.0625, 0.1875, 0.3125, 0.4375, 0.5625, 0.6875, 0.8125, 0.9375},
       {0, 0.5}},
      {"times placed within the file", {{0, 1, 2, 30}}, {0.125, 0.15, 0.175, 0.875}, {0}},
      {"one record", {{7}}, {0.5}, {0}},
      {"an empty file between two",
       {{0, 4}, {}, {80000, 80004}},
       {0.125, 0.375, 0.625, 0.875},
       {0, 0.5, 0.5}},
      {"no records at all", {{}, {}}, {}, {0, 0.5}},
      {"the 32-bit extremes", {{lowest, highest, 0}}, {1.0 / 6, 5.0 / 6, 0.5}, {0}},
      {"times that fall", {{30, 20, 10, 0}}, {0.875, 0.625, 0.375, 0.125}, {0}},
      {"one time throughout", {{5, 5, 5}}, {0.5, 0.5, 0.5}, {0}},
  };
  for (const Case& c : cases) {
    const TimeAxis axis = lay_time_axis(files_with_times(c.files));
    ASSERT_EQ(axis.record_share.size(), c.record_share.size()) << c.what;
    for (std::size_t r = 0; r < c.record_share.size(); ++r) {
      EXPECT_NEAR(axis.record_share[r], c.record_share[r], 1e-9) << c.what << ", record " << r;
    }
    ASSERT_EQ(axis.file_share.size(), c.file_share.size()) << c.what;
    for (std::size_t f = 0; f < c.file_share.size(); ++f) {
      EXPECT_NEAR(axis.file_share[f], c.file_share[f], 1e-9) << c.what << ", file " << f;
    }
  }
}

// A thousand records of wild times: every one inside the panel, none at
// its right edge, each file's in its own stretch.
TEST(TimeAxis, EveryRecordOfAFullMergeLiesInsideThePanel) {
  std::vector<std::vector<std::int32_t>> files(5);
  std::uint32_t state = 12345;
  for (std::vector<std::int32_t>& times : files) {
    for (int r = 0; r < 200; ++r) {
      // A linear congruential step; the unsigned product wraps modulo 2^32, so the times spread
      // over the whole range.
      state = state * 1103515245u + 12345u;
      times.push_back(static_cast<std::int32_t>(state));
    }
  }
  // The extremes in the middle file give it the widest possible span of times.
  files[2][17] = lowest;
  files[2][18] = highest;
  const TimeAxis axis = lay_time_axis(files_with_times(files));
  ASSERT_EQ(axis.record_share.size(), 1000u);
  for (std::size_t r = 0; r < 1000; ++r) {
    const std::size_t f = r / 200;
    EXPECT_GT(axis.record_share[r], axis.file_share[f]) << r;
    // Each file holds 200 of the 1000 records, so its stretch is 0.2 wide.
    EXPECT_LT(axis.record_share[r], axis.file_share[f] + 200.0 / 1000) << r;
    EXPECT_LT(axis.record_share[r], 1.0) << r;
  }
}

// Records beyond the files' counts go with the last file; counts beyond the
// records leave the later files empty.
TEST(TimeAxis, RecordCountsThatDisagreeWithTheRecords) {
  PlotData data = files_with_times({{0, 1}, {2, 3}});
  // With four records, file 0 takes 3 and the last file takes the 1 left. With counts of 1 and 1,
  // the last file takes all 3 that remain.
  data.files[0].record_count = 3;
  const TimeAxis axis = lay_time_axis(data);
  EXPECT_EQ(axis.file_records, (std::vector<std::size_t>{3, 1}));
  data.files[0].record_count = 1;
  data.files[1].record_count = 1;
  EXPECT_EQ(lay_time_axis(data).file_records, (std::vector<std::size_t>{1, 3}));
}

}  // namespace
}  // namespace plot
