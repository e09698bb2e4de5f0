#include "plot/time_axis.h"

#include <algorithm>
#include <cstdint>

#include "plot/plot_layout.h"

namespace plot {

TimeAxis lay_time_axis(const PlotData& data) {
  TimeAxis axis;
  const std::size_t records = data.times.size();
  const std::size_t files = data.files.size();
  axis.record_share.assign(records, 0);

  // Each file's records, in order.
  std::size_t next = 0;
  for (std::size_t f = 0; f < files; ++f) {
    const auto count =
        static_cast<std::size_t>(std::max<std::int32_t>(data.files[f].record_count, 0));
    const std::size_t taken = f + 1 == files ? records - next : std::min(count, records - next);
    axis.file_first_record.push_back(next);
    axis.file_records.push_back(taken);
    next += taken;
  }

  for (std::size_t f = 0; f < files; ++f) {
    const std::size_t first = axis.file_first_record[f];
    const std::size_t count = axis.file_records[f];
    if (records == 0) {
      // Nothing to place: the files' seams spread evenly.
      axis.file_share.push_back(static_cast<double>(f) / static_cast<double>(files));
      continue;
    }
    const double cell = 1.0 / static_cast<double>(records);
    const double left = static_cast<double>(first) * cell;
    axis.file_share.push_back(left);
    if (count == 0) continue;
    const auto begin = data.times.begin() + static_cast<std::ptrdiff_t>(first);
    const auto [low, high] = std::minmax_element(begin, begin + static_cast<std::ptrdiff_t>(count));
    // Each record in the middle of a cell of its own width: the earliest
    // half a cell after the file's seam, the latest half a cell before the
    // next one (one time throughout: all in the middle of the stretch).
    const double room = static_cast<double>(count - 1) * cell;
    for (std::size_t r = first; r < first + count; ++r) {
      axis.record_share[r] = left + cell / 2 + scale(data.times[r], *low, *high, 0, room);
    }
  }
  return axis;
}

}  // namespace plot
