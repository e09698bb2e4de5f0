#include "platform/messages.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Messages, ValuesGoWhereThePatternSays) {
  struct Case {
    const char* pattern;
    const char* filled;
  };
  // Two values, "a" and 7.
  const Case cases[] = {
      {"%s then %s", "a then 7"},
      {"%2$s before %1$s", "7 before a"},
      {"%1$s, %1$s again", "a, a again"},
      {"100%% of %s", "100% of a"},
      {"no value: %s %s %s", "no value: a 7 %s"},
      {"not directives: %d %3$s %", "not directives: %d %3$s %"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fill_message(c.pattern, {"a", 7}), c.filled) << c.pattern;
  }
}

// Without a catalog (none is chosen in a unit test) a message is its English
// text, and a count of one takes the singular.
TEST(Messages, EnglishWithoutACatalog) {
  EXPECT_EQ(tr("wrote %s: %s", {std::string("x.txt"), std::int64_t{-3}}), "wrote x.txt: -3");
  for (const std::int64_t count : {0, 1, 2}) {
    EXPECT_EQ(tr_n("%s file", "%s files", count, {count}),
              std::to_string(count) + (count == 1 ? " file" : " files"));
  }
}

}  // namespace
}  // namespace platform
