/*
 * Geometry of the 8 x 8 panel grid. panel_box divides the grid box into equal cells less a gap.
 * plot_area removes the label strips from a panel, and trace_area removes a margin from the plot
 * area. scale, share_x and value_y map shares and values to points in such an area.
 */
#include "plot/plot_layout.h"

namespace plot {
namespace {

// The grid is 1568 wide, so the column pitch is 196; the height is 960, so the row pitch is 120.
constexpr double column_pitch = grid_box.width / grid_columns;
constexpr double row_pitch = grid_box.height / grid_rows;

}  // namespace

int panel_row(int channel) {
  // Channel 9 gives (9 - 1) / 8 + 1 = row 2 and (9 - 1) % 8 + 1 = column 1.
  return (channel - 1) / grid_columns + 1;
}

int panel_column(int channel) {
  return (channel - 1) % grid_columns + 1;
}

Box panel_box(int channel) {
  // Half a gap on each side keeps neighbouring panels a whole gap apart. Channel 1 is left 20, top
  // 108, width 188, height 112.
  return {grid_box.left + (panel_column(channel) - 1) * column_pitch + panel_gap / 2,
          grid_box.top + (panel_row(channel) - 1) * row_pitch + panel_gap / 2,
          column_pitch - panel_gap, row_pitch - panel_gap};
}

Box plot_area(int channel) {
  const Box panel = panel_box(channel);
  // A strip comes off the top and another off the bottom: 112 - 30 leaves 82 high.
  return {panel.left, panel.top + label_strip, panel.width, panel.height - 2 * label_strip};
}

Box trace_area(int channel) {
  const Box area = plot_area(channel);
  return {area.left, area.top + trace_margin, area.width, area.height - 2 * trace_margin};
}

double scale(std::int64_t value, std::int64_t low, std::int64_t high, double from, double to) {
  // Equal ends would divide by zero.
  if (low == high) return (from + to) / 2;
  // The differences are taken in 64 bits, so they cannot overflow for 32-bit inputs.
  const double share = static_cast<double>(value - low) / static_cast<double>(high - low);
  return from + share * (to - from);
}

double share_x(const Box& area, double share) {
  return area.left + share * area.width;
}

double value_y(const Box& area, std::int32_t value, const ValueRange& range) {
  // y grows downward, so low maps to the bottom edge and high to the top.
  return scale(value, range.low, range.high, area.bottom(), area.top);
}

}  // namespace plot
