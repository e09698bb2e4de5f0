/*
 * Checks thinned_for_pixels on small lines, naming each case in its failure message: empty and
 * one-point lines, runs inside one column, two columns, and a column that is left and entered
 * again.
 */
#include "plot/line_thinning.h"

#include <gtest/gtest.h>

#include <vector>

namespace plot {
namespace {

TEST(LineThinning, EachPixelColumnKeepsItsEntryExtremesAndExit) {
  struct Case {
    const char* what;
    std::vector<Point> line;
    std::vector<Point> kept;
  };
  // In the zigzag, 9 at x=4.1 and 1 at x=4.2 are the extremes, so 6 and 8 are dropped. A revisited
  // column keeps both visits because only consecutive points form a run.
  const Case cases[] = {
      {"no points", {}, {}},
      {"one point", {{3.5, 7}}, {{3.5, 7}}},
      {"one point per column", {{1.2, 5}, {2.2, 9}, {3.9, 1}}, {{1.2, 5}, {2.2, 9}, {3.9, 1}}},
      {"a zigzag in one column",
       {{4.0, 5}, {4.1, 9}, {4.2, 1}, {4.3, 6}, {4.4, 8}, {4.9, 4}},
       {{4.0, 5}, {4.1, 9}, {4.2, 1}, {4.9, 4}}},
      {"the low point before the high one",
       {{4.0, 5}, {4.1, 1}, {4.2, 9}, {4.3, 6}},
       {{4.0, 5}, {4.1, 1}, {4.2, 9}, {4.3, 6}}},
      {"the extremes at the ends", {{4.0, 9}, {4.5, 5}, {4.9, 1}}, {{4.0, 9}, {4.9, 1}}},
      {"two columns",
       {{1.0, 2}, {1.5, 8}, {1.6, 3}, {1.7, 4}, {2.0, 0}, {2.5, 1}, {2.7, 0}},
       {{1.0, 2}, {1.5, 8}, {1.7, 4}, {2.0, 0}, {2.5, 1}, {2.7, 0}}},
      {"a column visited twice keeps both visits",
       {{1.1, 1}, {2.1, 2}, {1.2, 3}},
       {{1.1, 1}, {2.1, 2}, {1.2, 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(thinned_for_pixels(c.line), c.kept) << c.what;
}

}  // namespace
}  // namespace plot
