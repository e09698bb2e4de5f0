#include "plot/plot_data.h"

#include <algorithm>

namespace plot {

PlotSummary summarize(const PlotData& data) {
  PlotSummary summary;
  if (!data.channels.empty()) {
    for (int c = 0; c < channel_count; ++c) {
      summary.values[c] = {data.channels.front()[c], data.channels.front()[c]};
    }
  }
  for (const ChannelValues& record : data.channels) {
    for (int c = 0; c < channel_count; ++c) {
      summary.values[c].low = std::min(summary.values[c].low, record[c]);
      summary.values[c].high = std::max(summary.values[c].high, record[c]);
    }
  }
  for (int c = 0; c < channel_count; ++c) {
    summary.flat[c] = data.channels.size() >= 2 && summary.values[c].low == summary.values[c].high;
    if (summary.flat[c]) ++summary.flat_channels;
  }

  bool first = true;
  auto take = [&](std::int32_t time) {
    summary.time.low = first ? time : std::min<std::int64_t>(summary.time.low, time);
    summary.time.high = first ? time : std::max<std::int64_t>(summary.time.high, time);
    first = false;
  };
  for (std::int32_t time : data.times) take(time);
  for (const PlotFile& file : data.files) take(file.start_time);
  return summary;
}

}  // namespace plot
