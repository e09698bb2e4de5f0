#include "textio/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace textio {

NumberShape number_shape(std::string_view text) {
  NumberShape shape;
  bool digit_seen = false;
  bool point_seen = false;
  bool exponent_seen = false;
  bool digit_after_sign = true;
  char previous = 0;
  std::size_t p = 0;
  for (; p < text.size(); ++p) {
    const char ch = text[p];
    if (ends_number(ch)) break;
    if (ch == '*') {
      shape.closed_by_asterisk = true;
      break;
    }
    if (is_digit(ch)) {
      digit_seen = true;
      digit_after_sign = true;
    } else if (is_sign(ch)) {
      if (is_sign(previous)) return shape;
      digit_after_sign = false;
    } else if (ch == '.') {
      if (point_seen) return shape;
      point_seen = true;
    } else if (is_exponent_letter(ch)) {
      if (exponent_seen || !digit_seen || is_sign(previous)) return shape;
      exponent_seen = true;
    } else {
      return shape;
    }
    previous = ch;
  }
  shape.well_formed = digit_seen && digit_after_sign;
  shape.length = p;
  shape.real_form = point_seen || exponent_seen;
  return shape;
}

std::optional<std::int32_t> plain_integer_value(std::string_view text) {
  const SignedDigits number = read_signed_digits(text);
  if (number.digit_count == 0 || number.length != text.size()) return std::nullopt;
  return checked_integer(number.negative, number.magnitude);
}

std::optional<std::int32_t> real_form_value(std::string_view text) {
  std::string normal;
  normal.reserve(text.size() + 1);
  std::size_t i = 0;
  if (i < text.size() && is_sign(text[i])) {
    if (text[i] == '-') normal.push_back('-');
    ++i;
  }
  while (i < text.size() && (is_digit(text[i]) || text[i] == '.')) normal.push_back(text[i++]);
  if (i < text.size() && (is_exponent_letter(text[i]) || is_sign(text[i]))) {
    std::string exponent = "e";
    if (is_exponent_letter(text[i])) ++i;
    if (i < text.size() && is_sign(text[i])) exponent.push_back(text[i++]);
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) {
      exponent.push_back(text[i++]);
      ++digits;
    }
    if (digits > 0) normal += exponent;
  }
  if (i != text.size()) return std::nullopt;
  // The C library's strtod, not std::from_chars: both give the nearest
  // double, but the C++ library's one brings the maths library into the
  // program only to ask for the rounding mode. The text holds only digits,
  // a point, signs and an "e", and this program never sets LC_NUMERIC, so
  // strtod reads it as from_chars would.
  errno = 0;
  char* stop = nullptr;
  const double real = std::strtod(normal.c_str(), &stop);
  if (stop != normal.data() + normal.size()) return std::nullopt;
  // A magnitude the processor cannot truncate into 64 bits gives its
  // "indefinite" integer, whose low 32 bits are 0; so does an exponent out
  // of range either way.
  std::uint64_t bits = 0x8000000000000000u;
  if (errno != ERANGE && std::fabs(real) < 9223372036854775808.0) {
    bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(std::trunc(real)));
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

}  // namespace textio
