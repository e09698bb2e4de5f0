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

// The fit as it was first written, the plainest statement of what it
// gives: one character off at a time until the rest and the ellipsis fit.
std::string fitted_one_by_one(const std::string& text, double room, const TextWidth& width) {
  if (width(text) <= room) return text;
  std::string cut = text;
  while (!cut.empty()) {
    unsigned char removed;
    do {
      removed = static_cast<unsigned char>(cut.back());
      cut.pop_back();
    } while (!cut.empty() && (removed & 0xC0) == 0x80);
    if (!cut.empty() && width(cut + "…") <= room) return cut + "…";
  }
  return {};
}

// Latin narrow, "i" and "l" narrower, the rest (Japanese, the ellipsis)
// wide, as a proportional face draws.
double proportional(const std::string& text) {
  double width = 0;
  for (unsigned char byte : text) {
    if (byte == 'i' || byte == 'l')
      width += 2.5;
    else if (byte < 0x80)
      width += 6.25;
    else if ((byte & 0xC0) != 0x80)
      width += 11;
  }
  return width;
}

TEST(SeamLabels, FittedIsTheLongestPrefixThatFits) {
  const std::string texts[] = {
      "",
      "a",
      "ab",
      "run01.txt",
      "計",
      "計測01.txt",
      "illicit file list.txt",
      "ctl\\x01name",
      "長い名前の計測ファイル_2026-12-17_run0042_channel-map.txt",
      std::string(40, 'w') + "計測" + std::string(30, 'i'),
  };
  for (const TextWidth& width : {TextWidth(six_per_character), TextWidth(proportional)}) {
    for (const std::string& text : texts) {
      for (double room = -6; room <= width(text) + 12; room += 0.75) {
        EXPECT_EQ(fitted(text, room, width), fitted_one_by_one(text, room, width))
            << text << " in " << room;
      }
    }
  }
}

// However long the text, it is measured a few dozen times, texts of about
// its length at most: one character off at a time measured a
// 100,000-character title 100,000 times, 5 * 10^9 characters in all.
TEST(SeamLabels, FittingALongTextMeasuresLittle) {
  std::string text;
  for (int c = 0; c < 50'000; ++c) text += c % 7 == 0 ? "測" : "x";
  text += std::string(50'000, 'y');
  int measured = 0;
  std::size_t measured_bytes = 0;
  const TextWidth counting = [&](const std::string& part) {
    ++measured;
    measured_bytes += part.size();
    return six_per_character(part);
  };
  for (double room : {-1.0, 0.0, 12.0, 1566.0, 1e5, 599'988.0}) {
    measured = 0;
    measured_bytes = 0;
    const std::string fit = fitted(text, room, counting);
    EXPECT_TRUE(fit.empty() || six_per_character(fit) <= room) << room;
    EXPECT_LE(measured, 40) << room;
    EXPECT_LE(measured_bytes, 20 * text.size()) << room;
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
      // the next seam, which has no room either and goes without. The
      // third's number would reach over the fourth, which has room for its
      // name: the name is drawn, not the number.
      {"crowded seams",
       {{0, "f1.txt", "1"}, {10, "f2.txt", "2"}, {20, "f3.txt", "3"}, {30, "f4.txt", "4"}},
       {{0, 3, "1"}, {30, 33, "f4.txt"}}},
      {"a number never hides a name",
       {{0, "f1.txt", "1"}, {8, "run02.txt", "2"}, {80, "run03.txt", "3"}},
       {{8, 11, "run02.txt"}, {80, 83, "run03.txt"}}},
      {"nothing fits at the right edge", {{196, "z.txt", "99"}}, {}},
      {"the last text may reach the right edge",
       {{140, "run03.txt", "3"}},
       {{140, 143, "run03.txt"}}},
      {"the last text cut at the right edge", {{170, "run03.txt", "3"}}, {{170, 173, "run0…"}}},
      // The whole name where it fits, though its plain name would too.
      {"a whole name before its plain name",
       {{0, "run01.txt", "1", "run01"}, {60, "run02.txt", "2", "run02"}},
       {{0, 3, "run01.txt"}, {60, 63, "run02.txt"}}},
      // Where the name is cut, the name without its extension may fit.
      {"a name without its extension before it is cut",
       {{0, "run01.txt", "1", "run01"}, {44, "run02.txt", "2", "run02"}},
       {{0, 3, "run01"}, {44, 47, "run02.txt"}}},
      // Where the plain name does not fit either, it is cut, not the name:
      // what tells the files apart is kept as long as there is room.
      {"a plain name cut",
       {{0, "2026_run01.txt", "1", "run01"}, {33, "2026_run02.txt", "2", "run02"}},
       {{0, 3, "run…"}, {33, 36, "2026_run02.txt"}}},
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
