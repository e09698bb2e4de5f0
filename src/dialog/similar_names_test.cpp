#include "dialog/similar_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialog {
namespace {

TEST(SimilarNames, CloseKindsFirstAtMostThree) {
  const struct {
    const char* wanted;
    std::vector<std::string> folder;
    std::vector<std::string> expected;
  } cases[] = {
      // The extension typed as well: the name without the second one.
      {"run01.txt.txt", {"run01.txt", "run02.txt", "notes.md"}, {"run01.txt"}},
      // Another extension.
      {"run01.txt", {"run01.stt", "RUN01.csv", "other.txt"}, {"RUN01.csv", "run01.stt"}},
      // One character off: another, one more, one less, two swapped.
      {"run1O.txt", {"run10.txt", "run20.txt"}, {"run10.txt"}},
      {"run1.txt", {"run10.txt", "run.txt", "rnu1.txt"}, {"rnu1.txt", "run.txt", "run10.txt"}},
      {"urn01.txt", {"run01.txt"}, {"run01.txt"}},
      // Letters without their case; a Japanese character counts as one.
      {"Run02.txt", {"run01.txt"}, {"run01.txt"}},
      {"測定1.txt", {"測定2.txt", "測定12.txt", "計測1.txt"}, {"測定12.txt", "測定2.txt"}},
      // A letter outside ASCII in another case is another character.
      {"é.txt", {"É.txt"}, {"É.txt"}},
      // At most three, the closest kinds first.
      {"run01.txt",
       {"run02.txt", "run01.stt", "run03.txt", "run01.csv", "run04.txt"},
       {"run01.csv", "run01.stt", "run02.txt"}},
      // Nothing close, and never the name itself.
      {"run01.txt", {"run01.txt", "summary.txt", "r.txt"}, {}},
      {"a", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(similar_names(c.wanted, c.folder), c.expected) << c.wanted;
  }
}

}  // namespace
}  // namespace dialog
