#include "plot/seam_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plot {
namespace {

// Every character 6 wide (the ellipsis too), as a fixed-width face draws.
double six_per_character(const std::string& text) {
  double width = 0;
  for (unsigned char byte : text) width += (byte & 0xC0) != 0x80 ? 6 : 0;
  return width;
}

TEST(SeamLabels, FittedCutsWholeCharacters) {
  struct Case {
    std::string text;
    double room;
    std::string fitted;
  };
  const Case cases[] = {
      {"run01.txt", 54, "run01.txt"},
      {"run01.txt", 53, "run01.t…"},
      {"run01.txt", 36, "run01…"},
      {"計測01.txt", 30, "計測01…"},
      {"計測01.txt", 12, "計…"},
      {"計測01.txt", 11, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitted(c.text, c.room, six_per_character), c.fitted) << c.text << " in " << c.room;
  }
}

TEST(SeamLabels, EachTextFitsBeforeTheNextSeamOrGivesWay) {
  struct Case {
    const char* what;
    std::vector<SeamText> texts;
    std::vector<PlacedText> placed;
  };
  const Case cases[] = {
      {"names that fit",
       {{0, "a.txt", "1"}, {50, "b.txt", "2"}},
       {{0, 3, "a.txt"}, {50, 53, "b.txt"}}},
      // Cut to end a space before the next seam, whose text still follows.
      {"a name cut short",
       {{0, "run01.txt", "1"}, {44, "run02.txt", "2"}, {120, "run03.txt", "3"}},
       {{0, 3, "run01…"}, {44, 47, "run02.txt"}, {120, 123, "run03.txt"}}},
      {"in the order of the seams",
       {{50, "b.txt", "2"}, {0, "a.txt", "1"}},
       {{0, 3, "a.txt"}, {50, 53, "b.txt"}}},
      // Too little room for three characters: the number, reaching over
      // the next seam, which goes without.
      {"crowded seams",
       {{0, "f1.txt", "1"}, {10, "f2.txt", "2"}, {20, "f3.txt", "3"}, {30, "f4.txt", "4"}},
       {{0, 3, "1"}, {20, 23, "3"}}},
      {"nothing fits at the right edge", {{196, "z.txt", "99"}}, {}},
      {"the last text may reach the right edge",
       {{140, "run03.txt", "3"}},
       {{140, 143, "run03.txt"}}},
      // Where the name is cut, the name without its extension may fit.
      {"a name without its extension before it is cut",
       {{0, "run01.txt", "1", "run01"}, {44, "run02.txt", "2", "run02"}},
       {{0, 3, "run01"}, {44, 47, "run02.txt"}}},
      {"a plain name that does not fit either gives way as the name does",
       {{0, "run01.txt", "1", "run01"}, {20, "run02.txt", "2", "run02"}},
       {{0, 3, "1"}, {20, 23, "run02.txt"}}},
  };
  for (const Case& c : cases) {
    const std::vector<PlacedText> placed = place_seam_texts(c.texts, 0, 206, 3, six_per_character);
    ASSERT_EQ(placed.size(), c.placed.size()) << c.what;
    for (std::size_t t = 0; t < placed.size(); ++t) {
      EXPECT_EQ(placed[t].seam, c.placed[t].seam) << c.what << ", text " << t;
      EXPECT_EQ(placed[t].x, c.placed[t].x) << c.what << ", text " << t;
      EXPECT_EQ(placed[t].text, c.placed[t].text) << c.what << ", text " << t;
    }
  }
}

}  // namespace
}  // namespace plot
