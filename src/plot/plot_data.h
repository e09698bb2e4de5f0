// What a picture of a merge shows: the merged records laid on the time axis
// as the merge lays them, and where each file begins. Filled by the loader,
// drawn by the picture; it holds no file and knows no format.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plot {

inline constexpr int channel_count = 64;

using ChannelValues = std::array<std::int32_t, channel_count>;

struct PlotFile {
  std::string name;  // as shown in the picture: UTF-8, escaped
  // Where the file begins on the time axis: its first record's time in the
  // merge (for a file without records, where its first record would lie).
  std::int32_t start_time = 0;
  std::int32_t record_count = 0;
};

struct PlotData {
  std::string title;  // UTF-8, escaped; empty: the picture names the files
  // One entry per merged record, in the merge's order.
  std::vector<std::int32_t> times;
  std::vector<ChannelValues> channels;
  std::vector<PlotFile> files;  // in the merge's order
};

// The lowest and highest value of one channel over all records; `low` and
// `high` are 0 when there are no records.
struct ValueRange {
  std::int32_t low = 0;
  std::int32_t high = 0;
};

// The earliest and the latest of the record times and the file starts (a
// merge's times may wrap in 32 bits and need not rise, so neither end is
// taken from the record order).
struct TimeRange {
  std::int64_t low = 0;
  std::int64_t high = 0;
};

// Ranges of all channels, the time range, and how many channels are flat.
struct PlotSummary {
  std::array<ValueRange, channel_count> values{};
  TimeRange time;
  int flat_channels = 0;
  // A channel is flat when it holds one value in every record, of two or
  // more: a lead that came off. (One record tells nothing either way.)
  std::array<bool, channel_count> flat{};
};

PlotSummary summarize(const PlotData& data);

}  // namespace plot
