#include "textio/plain_integer_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "textio/free_reader.h"
#include "textio/test_runtime.h"
#include "textio/units.h"

namespace textio {
namespace {

constexpr std::int32_t untouched = 99;

struct ScanCase {
  const char* record;
  std::size_t start;
  std::size_t items;                 // room for this many values
  std::vector<std::int32_t> values;  // the values given
  std::size_t position;              // where the scan stopped
};

TEST(ScanPlainIntegers, TakesPlainValuesAndStopsBeforeAnythingElse) {
  const ScanCase cases[] = {
      {"", 0, 4, {}, 0},
      {"   \t  ", 0, 4, {}, 6},
      {"1 22 333", 0, 8, {1, 22, 333}, 8},
      {"   -4500   +12\t7", 0, 8, {-4500, 12, 7}, 16},
      {"1 2 3 4", 0, 2, {1, 2}, 3},
      {"1 2 3 4", 3, 8, {3, 4}, 7},
      {"  123456789 -987654321 ", 0, 4, {123456789, -987654321}, 23},
      {"        12345678        87654321", 0, 4, {12345678, 87654321}, 32},
      {"007 -0 +0", 0, 4, {7, 0, 0}, 9},
      // Ten digits: the reader decides whether they fit.
      {"5 1234567890 6", 0, 4, {5}, 2},
      {"5 -2147483648", 0, 4, {5}, 2},
      // Anything that is not a plain integer between blanks stays unread.
      {"1 2,3", 0, 4, {1}, 2},
      {"1 2/", 0, 4, {1}, 2},
      {"1 3*7", 0, 4, {1}, 2},
      {"1 2.5", 0, 4, {1}, 2},
      {"1 1e3", 0, 4, {1}, 2},
      {"1 T", 0, 4, {1}, 2},
      {"1 '2'", 0, 4, {1}, 2},
      {"1 - 2", 0, 4, {1}, 2},
      {"1 --2", 0, 4, {1}, 2},
      {"1 12-3", 0, 4, {1}, 2},
      {"1 2)", 0, 4, {1}, 2},
      {"1 (2", 0, 4, {1}, 2},
      {"1 2\r", 0, 4, {1}, 2},
      {"1         2x", 0, 4, {1}, 10},
      {"1 \xB1", 0, 4, {1}, 2},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.record);
    std::vector<std::int32_t> items(c.items, untouched);
    std::size_t position = c.start;
    const std::size_t given = scan_plain_integers(c.record, position, items);
    ASSERT_EQ(given, c.values.size());
    EXPECT_EQ(std::vector<std::int32_t>(items.begin(), items.begin() + given), c.values);
    for (std::size_t i = given; i < items.size(); ++i) EXPECT_EQ(items[i], untouched);
    EXPECT_EQ(position, c.position);
  }
}

TEST(ScanPlainIntegers, ReadsNoByteBehindTheRecord) {
  // The record is the first part of a longer buffer whose rest looks like
  // more digits: none of them may count.
  const std::string buffer = "  12 345 6789012345678";
  for (std::size_t length = 0; length <= 8; ++length) {
    SCOPED_TRACE(length);
    std::vector<std::int32_t> items(4, untouched);
    std::size_t position = 0;
    const std::size_t given =
        scan_plain_integers(std::string_view(buffer.data(), length), position, items);
    const std::vector<std::int32_t> expected = length <= 2   ? std::vector<std::int32_t>{}
                                               : length == 3 ? std::vector<std::int32_t>{1}
                                               : length <= 5 ? std::vector<std::int32_t>{12}
                                               : length == 6 ? std::vector<std::int32_t>{12, 3}
                                               : length == 7 ? std::vector<std::int32_t>{12, 34}
                                                             : std::vector<std::int32_t>{12, 345};
    EXPECT_EQ(std::vector<std::int32_t>(items.begin(), items.begin() + given), expected);
    EXPECT_EQ(position, length);
  }
}

// Random files made of plain values and of every other form the reader
// knows, read once through read_integer_items and once item by item: both
// must give the same values to the same items and end the same way.

// A plain value, mostly of up to 9 digits, or with the odds given in
// hundredths any other form.
std::string random_token(std::mt19937& rng, int other_odds) {
  static const std::string others[] = {
      ",",          ",,",
      " , ",        "/",
      "3*",         "2*5",
      "4*-1",       "*",
      "1.5",        "-2.7",
      "1e3",        "1.0+5",
      "T",          ".f",
      "Fred",       "'ab'",
      "\"x\"",      "(",
      ")",          "x",
      "+",          "-",
      "--2",        "12-3",
      "1.2.3",      "e5",
      "\r",         "\t",
      "2a",         "0*3",
      "3*'q'",      "2*/",
      "2* ",        "2*,",
      "1,",         "\xB1",
      "1;2",        "99999999999",
      "2147483648", "-2147483648",
      "2147483647", "0000000000012",
      "+007",       std::string(1, '\0'),
  };
  if (std::uniform_int_distribution<int>(0, 99)(rng) >= other_odds) {
    // A plain value of 1 to 9 digits, now and then 10 or 11, perhaps signed.
    std::uniform_int_distribution<int> length(1, 9);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string token;
    const int sign = std::uniform_int_distribution<int>(0, 5)(rng);
    if (sign == 0) token += '-';
    if (sign == 1) token += '+';
    int digits = length(rng);
    if (std::uniform_int_distribution<int>(0, 399)(rng) == 0) {
      digits = std::uniform_int_distribution<int>(10, 11)(rng);
    }
    for (int n = digits; n > 0; --n) token += static_cast<char>('0' + digit(rng));
    return token;
  }
  const std::size_t pick =
      std::uniform_int_distribution<std::size_t>(0, std::size(others) - 1)(rng);
  return others[pick];
}

std::string random_file(std::mt19937& rng, int other_odds) {
  const bool plain_only = other_odds == 0;
  std::string text;
  const int tokens = std::uniform_int_distribution<int>(0, 240)(rng);
  for (int t = 0; t < tokens; ++t) {
    const int gap = std::uniform_int_distribution<int>(0, 12)(rng);
    if (gap == 0 && !plain_only) {
      // nothing between the values
    } else if (gap <= 2) {
      text += gap == 1 ? "\r\n" : "\n";
    } else {
      text.append(static_cast<std::size_t>(gap - 2), gap % 4 == 0 ? '\t' : ' ');
    }
    text += random_token(rng, other_odds);
  }
  if (std::uniform_int_distribution<int>(0, 3)(rng) != 0) text += "\r\n";
  return text;
}

struct Reading {
  std::vector<std::int32_t> values;
  std::string diagnostic;
};

// Three statements of `count` integers each from the file on unit 7.
Reading read_file(const std::string& contents, int count, bool in_one_call) {
  constexpr const char* name = "d:\\data\\map\\random.txt";
  TestRuntime rt;
  rt.files.add_file(name, contents);
  Reading reading;
  std::vector<std::int32_t> values(static_cast<std::size_t>(count) * 3, untouched);
  rt.run([&] {
    connect_unit(7, name, Status::text("old"));
    for (int s = 0; s < 3; ++s) {
      const std::span<std::int32_t> items(values.data() + s * count,
                                          static_cast<std::size_t>(count));
      begin_free_read(7);
      if (in_one_call) {
        read_integer_items(items);
      } else {
        for (std::int32_t& item : items) read_integer_item(item);
      }
      end_free_read();
    }
  });
  reading.values = values;
  reading.diagnostic = rt.diagnostic();
  return reading;
}

TEST(ReadIntegerItems, GivesWhatTheItemsOneByOneGetOnRandomFiles) {
  std::mt19937 rng(20261216);
  int ended_by_failure = 0;
  for (int round = 0; round < 3000; ++round) {
    const int other_odds = round % 4 == 0 ? 0 : round % 4 == 1 ? 1 : round % 4 == 2 ? 5 : 30;
    const std::string contents = random_file(rng, other_odds);
    const int count = std::uniform_int_distribution<int>(1, 70)(rng);
    SCOPED_TRACE(testing::Message()
                 << "round " << round << ", " << count << " items, file «" << contents << "»");
    const Reading batch = read_file(contents, count, true);
    const Reading single = read_file(contents, count, false);
    ASSERT_EQ(batch.values, single.values);
    ASSERT_EQ(batch.diagnostic, single.diagnostic);
    if (!single.diagnostic.empty()) ++ended_by_failure;
  }
  // Both kinds of ending occur often enough to mean something.
  EXPECT_GT(ended_by_failure, 300);
  EXPECT_LT(ended_by_failure, 2700);
}

}  // namespace
}  // namespace textio
