// The time axis every panel shares. The merge lays file n at 40000 x (n - 1)
// on its time axis, while a recording of up to 200 records fills only the
// first second or so of that stretch: drawn to scale, a merge would be
// empty time with thin slivers of data. So the files stand side by side in
// the merge's order, each over a width in proportion to its record count,
// its records placed by their times within it, and the empty time between
// files is left out. Every record gets the same width wherever it lies; a
// file's seam lies half a record's width before its earliest record.
#pragma once

#include <cstddef>
#include <vector>

#include "plot/plot_data.h"

namespace plot {

// Places as shares of a panel's width, from 0 (its left edge) to below 1.
struct TimeAxis {
  std::vector<double> record_share;  // per record of the data
  std::vector<double> file_share;    // where each file begins
  // The records of each file: [first, first + count) of the data's records.
  std::vector<std::size_t> file_first_record;
  std::vector<std::size_t> file_records;
};

// The files' record counts give each file's records, in order; records
// beyond them belong to the last file.
TimeAxis lay_time_axis(const PlotData& data);

}  // namespace plot
