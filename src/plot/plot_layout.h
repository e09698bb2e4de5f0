// Where everything lies in a picture: the 8 x 8 grid of channel panels, the
// plot area inside each panel, and the mapping of a record's time and value
// to a point of that area. Pure geometry, in the picture's own units (pixels
// of the PNG; the PDF scales the whole onto its page), shared by the drawing
// and by the tests that look at its pixels. Where a time lies on the x axis
// is the time axis's (time_axis.h).
#pragma once

#include <cstdint>

#include "plot/plot_data.h"

namespace plot {

inline constexpr int grid_columns = 8;
inline constexpr int grid_rows = 8;

struct Box {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  bool contains(double x, double y) const {
    return x >= left && x <= right() && y >= top && y <= bottom();
  }
};

// The picture: 1600 x 1100, which reads on a screen and, scaled, fills an
// A4 page in landscape.
inline constexpr double picture_width = 1600;
inline constexpr double picture_height = 1100;

// The band above the grid: the title line, the line of figures, and the
// names of the files over the seams.
inline constexpr double title_baseline = 34;
inline constexpr double figures_baseline = 60;
inline constexpr double file_names_baseline = 94;

// All 64 panels; below them one line with the time range under each column.
inline constexpr Box grid_box{16, 104, picture_width - 32, 960};
inline constexpr double time_labels_baseline = grid_box.top + grid_box.height + 22;

// Each panel's cell of the grid holds, from the top: a strip with the
// channel number and the highest value, the plot area, and a strip with the
// lowest value. Cells are apart by a gap.
inline constexpr double panel_gap = 8;
inline constexpr double label_strip = 15;

// Channels count from 1, row by row: channel 9 is row 2, column 1.
int panel_row(int channel);     // from 1
int panel_column(int channel);  // from 1
Box panel_box(int channel);     // the cell without the gap
Box plot_area(int channel);     // the framed area between the strips
// Where the trace lies: the plot area less a margin above and below, so that
// a channel's highest and lowest values are not drawn on the frame.
Box trace_area(int channel);
inline constexpr double trace_margin = 4;

// A value's place between `from` (at `low`) and `to` (at `high`); the middle
// when low == high. Exact for every 32-bit value: the difference is taken
// in 64 bits, so -2147483648 .. 2147483647 does not overflow.
double scale(std::int64_t value, std::int64_t low, std::int64_t high, double from, double to);

// The x of a place on the time axis (a share of the width, see
// time_axis.h) in an area.
double share_x(const Box& area, double share);

// The y of a value in an area: the channel's lowest value at the bottom
// edge, its highest at the top one (a flat channel in the middle).
double value_y(const Box& area, std::int32_t value, const ValueRange& range);

}  // namespace plot
