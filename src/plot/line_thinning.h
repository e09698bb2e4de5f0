// Fewer points for a line, as many as the picture's pixels can show. A
// merge of 1000 records puts five or six points of a trace into each pixel
// column of its panel; rasterizing all their segments was most of the time
// a PNG took, and writing all their coordinates most of an SVG's. Of each
// run of consecutive points in one column, the line keeps the first, the
// highest, the lowest and the last, in their order: it covers the same
// pixels of that column and enters and leaves it at the same places. (An
// SVG or PDF shows the difference only when zoomed in several times.)
#pragma once

#include <span>
#include <vector>

namespace plot {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

std::vector<Point> thinned_for_pixels(std::span<const Point> line);

}  // namespace plot
