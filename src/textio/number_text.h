// Numbers as text: the characters a number of the free-format reader is
// made of, and the conversions of its text into the 32-bit value an integer
// item takes. Pure functions of text: they know nothing of units, records
// or failures. Every integer the reader takes (a value scanned alone, a
// sweep over many plain integers, a repeat count) passes the one range rule
// here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace textio {

constexpr bool is_blank(char ch) {
  return ch == ' ' || ch == '\t';
}
constexpr bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}
constexpr bool is_sign(char ch) {
  return ch == '+' || ch == '-';
}
// The letters that open the exponent of a real form.
constexpr bool is_exponent_letter(char ch) {
  return ch == 'E' || ch == 'e' || ch == 'D' || ch == 'd' || ch == 'Q' || ch == 'q';
}
// What ends a number (besides the end of its record).
constexpr bool ends_number(char ch) {
  return is_blank(ch) || ch == ',' || ch == '/' || ch == ')';
}

// The number at the front of a text, up to what ends a number or an
// asterisk, its characters checked from left to right.
struct NumberShape {
  // False at the first character that no number may hold where it stands,
  // or when the number has no digit or ends in a sign; the other fields
  // then mean nothing.
  bool well_formed = false;
  std::size_t length = 0;           // without a closing asterisk
  bool closed_by_asterisk = false;  // a repeat count, "r*"
  bool real_form = false;           // holds a point or an exponent letter
};
NumberShape number_shape(std::string_view text);

// The range rule of an integer: a sign and a magnitude of at most
// 2147483647, or 2147483648 when negative.
constexpr bool in_integer_range(bool negative, std::uint64_t magnitude) {
  return magnitude <= (negative ? 0x80000000u : 0x7FFFFFFFu);
}

// The 32-bit two's-complement value of a sign and a magnitude in range. The
// magnitude is negated in unsigned arithmetic, so that 2147483648 becomes
// the lowest value without an overflow.
constexpr std::int32_t integer_value(bool negative, std::uint32_t magnitude) {
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

// Both steps: the value of a sign and a magnitude, or nothing when the
// magnitude is out of range.
constexpr std::optional<std::int32_t> checked_integer(bool negative, std::uint64_t magnitude) {
  if (!in_integer_range(negative, magnitude)) return std::nullopt;
  return integer_value(negative, static_cast<std::uint32_t>(magnitude));
}

// An optional sign and the decimal digits after it, at the front of a text.
struct SignedDigits {
  bool negative = false;
  // The value of the digits. Once past 4294967295 it grows no more: it stays
  // out of range however many digits follow, and cannot wrap around.
  std::uint64_t magnitude = 0;
  std::size_t digit_count = 0;
  std::size_t length = 0;  // of the sign and the digits
};

// Reads the sign and the digits at the front of `text`; what follows them
// is for the caller to judge. Inline: the reader runs it on every integer
// it scans alone.
constexpr SignedDigits read_signed_digits(std::string_view text) {
  SignedDigits number;
  std::size_t p = 0;
  if (!text.empty() && is_sign(text[0])) {
    number.negative = text[0] == '-';
    ++p;
  }
  const std::size_t digits = p;
  for (; p < text.size() && is_digit(text[p]); ++p) {
    if (number.magnitude <= 0xFFFFFFFFu) {
      number.magnitude = number.magnitude * 10 + static_cast<unsigned>(text[p] - '0');
    }
  }
  number.digit_count = p - digits;
  number.length = p;
  return number;
}

// A plain integer: an optional sign, then one or more decimal digits and
// nothing else, within the range rule. Nothing when the text is not one.
std::optional<std::int32_t> plain_integer_value(std::string_view text);

// A real form: an optional sign, a mantissa of digits and at most one
// point, then perhaps an exponent, which begins at an exponent letter or at
// a sign after the mantissa ("1.0+5" is 100000); an exponent without digits
// counts as none. Its value is truncated toward zero to 64 bits and gives
// its low 32 bits. A magnitude beyond 64 bits, or an exponent out of range
// either way, gives the processor's "indefinite" integer, whose low 32 bits
// are 0. Nothing when characters are left over that no real form holds.
std::optional<std::int32_t> real_form_value(std::string_view text);

}  // namespace textio
