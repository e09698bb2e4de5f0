/*
 * Of each run of consecutive points whose x floors to one column, keeps the first, highest, lowest
 * and last in index order, so a run of any length yields at most four points.
 */
#include "plot/line_thinning.h"

#include <algorithm>
#include <cmath>

namespace plot {

std::vector<Point> thinned_for_pixels(std::span<const Point> line) {
  std::vector<Point> kept;
  kept.reserve(line.size());
  std::size_t begin = 0;
  while (begin < line.size()) {
    const double column = std::floor(line[begin].x);
    std::size_t end = begin + 1;
    std::size_t top = begin;
    std::size_t bottom = begin;
    for (; end < line.size() && std::floor(line[end].x) == column; ++end) {
      if (line[end].y < line[top].y) top = end;
      if (line[end].y > line[bottom].y) bottom = end;
    }
    // First, the extremes in their order, last; each index once.
    std::size_t picked[] = {begin, std::min(top, bottom), std::max(top, bottom), end - 1};
    // The picks are ascending, so repeats are adjacent. Starting at line.size(), an index no point
    // has, keeps the first pick and drops each repeat.
    std::size_t previous = line.size();
    for (std::size_t index : picked) {
      if (index != previous) kept.push_back(line[index]);
      previous = index;
    }
    begin = end;
  }
  return kept;
}

}  // namespace plot
