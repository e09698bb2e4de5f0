/*
 * Tests the pure number-text functions table by table: the range rule and its two steps,
 * read_signed_digits, plain_integer_value, real_form_value and number_shape. Each row gives an
 * input and the results it must produce. SCOPED_TRACE names the row, so a failure points at its
 * input. Expected values are written as plain numbers, so each one can be checked by hand.
 */
#include "textio/number_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace textio {
namespace {

// Written as a subtraction because 2147483648 is not an int literal, so negating it would not give
// an int.
constexpr std::int32_t lowest = -2147483647 - 1;
// Lets rows whose text is no value, or is out of range, read simply as "none".
constexpr std::optional<std::int32_t> none = std::nullopt;

// `value` is empty exactly when the sign and magnitude break the range rule.
struct RangeCase {
  bool negative;
  std::uint64_t magnitude;
  std::optional<std::int32_t> value;
};

TEST(IntegerRange, AtMost2147483647Or2147483648WhenNegative) {
  const RangeCase cases[] = {
      {false, 0, 0},
      {true, 0, 0},
      {false, 1, 1},
      {true, 1, -1},
      {false, 2147483647, 2147483647},
      {true, 2147483647, -2147483647},
      {false, 2147483648, none},
      {true, 2147483648, lowest},
      {true, 2147483649, none},
      {false, 4294967295, none},
      {true, 4294967295, none},
      // Magnitudes whose low 32 bits alone would be in range.
      {false, 4294967296, none},
      {true, 4294967296, none},
      {false, 4294967297, none},
      {true, 0xFFFFFFFFFFFFFFFF, none},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.negative ? "-" : "+") << c.magnitude);
    // The check alone and the checked conversion must agree on every row.
    EXPECT_EQ(in_integer_range(c.negative, c.magnitude), c.value.has_value());
    EXPECT_EQ(checked_integer(c.negative, c.magnitude), c.value);
    // Only for in-range rows: the cast drops the high bits, so 4294967296 would reach
    // integer_value as 0.
    if (c.value) {
      EXPECT_EQ(integer_value(c.negative, static_cast<std::uint32_t>(c.magnitude)), *c.value);
    }
  }
}

struct DigitsCase {
  std::string text;
  bool negative;
  std::uint64_t magnitude;
  std::size_t digit_count;
  std::size_t length;
};

// Reading stops at the first non-digit, and a sign counts in `length` even with no digits after
// it: "+" has length 1 and no digits, and "--2" stops after its first sign.
TEST(ReadSignedDigits, TakesTheSignAndTheDigitsAtTheFront) {
  const DigitsCase cases[] = {
      {"", false, 0, 0, 0},
      {"7", false, 7, 1, 1},
      {"+0", false, 0, 1, 2},
      {"-0", true, 0, 1, 2},
      {"-12x", true, 12, 2, 3},
      {"12 34", false, 12, 2, 2},
      {"+", false, 0, 0, 1},
      {"-", true, 0, 0, 1},
      {"--2", true, 0, 0, 1},
      {"x1", false, 0, 0, 0},
      {"1.5", false, 1, 1, 1},
      {"00000000000000000000000000042", false, 42, 29, 29},
      {"2147483648", false, 2147483648, 10, 10},
      {"4294967295", false, 4294967295, 10, 10},
      {"4294967296", false, 4294967296, 10, 10},
  };
  for (const DigitsCase& c : cases) {
    SCOPED_TRACE(c.text);
    const SignedDigits number = read_signed_digits(c.text);
    EXPECT_EQ(number.negative, c.negative);
    EXPECT_EQ(number.magnitude, c.magnitude);
    EXPECT_EQ(number.digit_count, c.digit_count);
    EXPECT_EQ(number.length, c.length);
  }
}

// For "18446744073709551616" the magnitude grows to 1844674407 after ten digits, which is still at
// most 4294967295. It then takes one more digit, 18446744073, and grows no further.
TEST(ReadSignedDigits, LongDigitStringsStayOutOfRangeWithoutWrappingAround) {
  // 2^64 and 2^64 + 1 would wrap around to 0 and 1 in 64 bits.
  const std::string texts[] = {"18446744073709551616", "18446744073709551617",
                               "100000000000000000000000000000", std::string(400, '9')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const SignedDigits number = read_signed_digits(text);
    EXPECT_EQ(number.length, text.size());
    EXPECT_GT(number.magnitude, 4294967295u);
    EXPECT_FALSE(in_integer_range(false, number.magnitude));
    EXPECT_FALSE(in_integer_range(true, number.magnitude));
  }
}

struct ConversionCase {
  std::string text;
  std::optional<std::int32_t> value;
};

// std::string("1\0", 2) keeps the NUL byte in the text, which a bare literal would end at.
TEST(PlainIntegerValue, SignAndDigitsWithinTheRange) {
  const ConversionCase cases[] = {
      {"0", 0},
      {"+0", 0},
      {"-0", 0},
      {"7", 7},
      {"-7", -7},
      {"+002", 2},
      {"2147483647", 2147483647},
      {"+2147483647", 2147483647},
      {"-2147483647", -2147483647},
      {"-2147483648", lowest},
      {"2147483648", none},
      {"-2147483649", none},
      {"4294967295", none},
      {"4294967296", none},
      {"-4294967296", none},
      {"4294967297", none},
      {"99999999999", none},
      {"18446744073709551616", none},
      {"-18446744073709551617", none},
      {std::string(400, '9'), none},
      // Leading zeros count for nothing, however many.
      {"00000000000000000000000000042", 42},
      {"-0000000000000000000000002147483648", lowest},
      {"0000000000000000000000002147483648", none},
      {std::string(400, '0') + "1", 1},
      // Anything but a sign and digits.
      {"", none},
      {"+", none},
      {"-", none},
      {"+-1", none},
      {"--1", none},
      {" 1", none},
      {"1 ", none},
      {"12-3", none},
      {"1.0", none},
      {"1e3", none},
      {"0x10", none},
      {std::string("1\0", 2), none},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(plain_integer_value(c.text), c.value);
  }
}

// Worked rows: 3000000000 - 4294967296 = -1294967296; 1e10 - 2 * 4294967296 = 1410065408. 2^63 -
// 1024 has low 32 bits 2^32 - 1024, read as -1024. "15-1" is 15e-1 = 1.5, which truncates to 1.
TEST(RealFormValue, TruncatedTowardZeroToTheLow32BitsOf64) {
  const ConversionCase cases[] = {
      {"2.7", 2},
      {"-2.7", -2},
      {"2.9", 2},
      {"0.5", 0},
      {"-0.5", 0},
      {".5", 0},
      {"5.", 5},
      {"+5.5", 5},
      // The exponent: at a letter, or at a sign after the mantissa.
      {"1e3", 1000},
      {"1E3", 1000},
      {"1d2", 100},
      {"1D2", 100},
      {"1q2", 100},
      {"1Q2", 100},
      {"1.5d2", 150},
      {"1.0+5", 100000},
      {"15-1", 1},
      {"1e+2", 100},
      {"12345678.9e-3", 12345},
      // An exponent without digits counts as none.
      {"1e", 1},
      {"1e+", 1},
      {"2.5d", 2},
      // Beyond 32 bits the low 32 bits of the 64-bit value.
      {"2147483647.9", 2147483647},
      {"2147483648.0", lowest},
      {"3000000000.0", -1294967296},
      {"4294967296.0", 0},
      {"-4294967297.5", -1},
      {"1e10", 1410065408},
      {"-1e10", -1410065408},
      // The largest double below 2^63, 2^63 - 1024.
      {"9.2233720368547748e18", -1024},
      // Beyond 64 bits, or an exponent out of range either way: the
      // "indefinite" value, whose low 32 bits are 0.
      {"9.3e18", 0},
      {"1e19", 0},
      {"-1e19", 0},
      {"99999999999999999999.0", 0},
      {"1e30", 0},
      {"1e400", 0},
      {"-1e400", 0},
      {"1e-310", 0},
      {"1e-400", 0},
      // Characters left over that no real form holds.
      {"1.2-3-4", none},
      {"1e5-3", none},
      {"1e5e", none},
      {"1.2.3", none},
      {".", none},
      {"-", none},
      {"abc", none},
      {"1x", none},
      {"1 ", none},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(real_form_value(c.text), c.value);
  }
}

// The defaults let a syntax-fault row give only its text and false.
struct ShapeCase {
  std::string text;
  bool well_formed;
  std::size_t length = 0;
  bool closed_by_asterisk = false;
  bool real_form = false;
};

// Shape checks only each character against the one before it, so "1.2-3-4" passes with length 7
// although real_form_value rejects it. "1e" passes, but "1e+" fails because it ends in a sign.
TEST(NumberShape, CheckedUpToWhatEndsANumberOrAnAsterisk) {
  const ShapeCase cases[] = {
      {"12", true, 2},
      {"12 3", true, 2},
      {"12\t3", true, 2},
      {"12,3", true, 2},
      {"12/", true, 2},
      {"12)", true, 2},
      {"-12", true, 3},
      {"12-3", true, 4},
      {"3*7", true, 1, true},
      {"-3*", true, 2, true},
      {"1.5*3", true, 3, true, true},
      {"2.5", true, 3, false, true},
      {".5", true, 2, false, true},
      {"5.", true, 2, false, true},
      {"1e3", true, 3, false, true},
      {"1e", true, 2, false, true},
      {"1.0+5", true, 5, false, true},
      {"1.5d2 x", true, 5, false, true},
      {"1.2-3-4", true, 7, false, true},
      // Syntax faults.
      {"", false},
      {"+", false},
      {"*", false},
      {".", false},
      {"1-", false},
      {"1e+", false},
      {"--2", false},
      {"1+-2", false},
      {"1.2.3", false},
      {"e5", false},
      {"-e5", false},
      {"1e5e", false},
      {"1e-e", false},
      {"2a", false},
      {"1\r2", false},
      {std::string("1\0"
                   "2",
                   3),
       false},
      {"(5", false},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.text);
    const NumberShape shape = number_shape(c.text);
    // ASSERT, then skip the other fields, since they mean nothing when the shape is not well
    // formed.
    ASSERT_EQ(shape.well_formed, c.well_formed);
    if (!c.well_formed) continue;
    EXPECT_EQ(shape.length, c.length);
    EXPECT_EQ(shape.closed_by_asterisk, c.closed_by_asterisk);
    EXPECT_EQ(shape.real_form, c.real_form);
  }
}

}  // namespace
}  // namespace textio
