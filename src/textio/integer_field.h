// An integer in its field of the free-format writer: right-aligned in
// integer_field_width characters, blanks in front. The writer's lines and
// the merge's whole-file output both lay integers out with it.
#pragma once

#include <cstdint>
#include <cstring>

namespace textio {

inline constexpr int integer_field_width = 12;

// Writes the value into the integer_field_width characters at `field`: the
// digits from the last ones backwards, two at a time from a table (half as
// many divisions, each waiting for the one before), the magnitude in
// unsigned arithmetic so that the most negative value has one. The field's
// first character is always a blank (the widest value, -2147483648, takes
// 11).
inline void put_integer_field(char* field, std::int32_t value) {
  static constexpr char digit_pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::memset(field, ' ', integer_field_width);
  char* p = field + integer_field_width;
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  while (magnitude >= 100) {
    p -= 2;
    std::memcpy(p, digit_pairs + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    p -= 2;
    std::memcpy(p, digit_pairs + 2 * magnitude, 2);
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--p = '-';
}

}  // namespace textio
