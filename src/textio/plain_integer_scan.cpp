#include "textio/plain_integer_scan.h"

#include <bit>
#include <cstring>

#include "textio/number_text.h"

namespace textio {
namespace {

// Nine digits are always in range, with either sign, so that no value
// taken here needs a range check; a longer number is left to the reader,
// which checks it.
constexpr std::ptrdiff_t max_digits = 9;

constexpr std::uint64_t all_nines(std::ptrdiff_t digits) {
  std::uint64_t value = 0;
  for (; digits > 0; --digits) value = value * 10 + 9;
  return value;
}
static_assert(in_integer_range(false, all_nines(max_digits)) &&
                  in_integer_range(true, all_nines(max_digits)),
              "a value taken without a range check is in range");

constexpr std::uint64_t each_byte(std::uint8_t byte) {
  return 0x0101010101010101u * byte;
}

static_assert(std::endian::native == std::endian::little, "words are read first byte lowest");

// Eight bytes of the record, the first one lowest.
std::uint64_t load_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The number of bytes in front of the first byte of the word that is not a
// decimal digit (8 when all are digits). A byte below '0' borrows and a byte
// above '9' carries, but only into the bytes after it, so the first byte
// flagged is the first one that is not a digit.
int leading_digits(std::uint64_t word) {
  const std::uint64_t not_digit =
      ((word - each_byte('0')) | (word + each_byte(0x7F - '9'))) & each_byte(0x80);
  return std::countr_zero(not_digit) / 8;
}

// The value of the first `count` (1 to 8) bytes of the word, all digits:
// shifted to the top so that the bytes below are leading zeros, then
// combined in pairs, quadruples and octets.
std::uint32_t digits_value(std::uint64_t word, int count) {
  if (count <= 4) {
    // Four bytes are enough: one step less.
    std::uint32_t v = static_cast<std::uint32_t>(word - each_byte('0')) << (8 * (4 - count));
    v = ((v * ((10 << 8) + 1)) >> 8) & 0x00FF00FFu;
    return (v * ((100 << 16) + 1)) >> 16;
  }
  std::uint64_t v = (word - each_byte('0')) << (8 * (8 - count));
  v = ((v * ((10 << 8) + 1)) >> 8) & 0x00FF00FF00FF00FFu;
  v = ((v * ((100 << 16) + 1)) >> 16) & 0x0000FFFF0000FFFFu;
  v = (v * ((10000ull << 32) + 1)) >> 32;
  return static_cast<std::uint32_t>(v);
}

}  // namespace

std::size_t scan_plain_integers(std::string_view record, std::size_t& position,
                                std::span<std::int32_t> items) {
  const char* const begin = record.data();
  const char* const end = begin + record.size();
  const char* p = begin + position;
  std::size_t given = 0;
  while (given < items.size()) {
    // Blanks, eight at a time while eight bytes of the record are left.
    while (end - p >= 8) {
      const std::uint64_t blanks = load_word(p) ^ each_byte(' ');
      if (blanks != 0) {
        p += std::countr_zero(blanks) / 8;
        break;
      }
      p += 8;
    }
    while (p < end && is_blank(*p)) ++p;
    if (p == end) break;
    const char* const start = p;
    const bool negative = *p == '-';
    if (negative || *p == '+') ++p;
    const char* const digits = p;
    std::uint32_t magnitude = 0;
    int count = 0;
    if (end - p >= 8 && (count = leading_digits(load_word(p))) < 8) {
      if (count > 0) magnitude = digits_value(load_word(p), count);
      p += count;
    } else {
      while (p < end) {
        const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(*p) - '0');
        if (digit > 9) break;
        magnitude = magnitude * 10 + digit;
        ++p;
      }
    }
    if (p == digits || p - digits > max_digits || (p < end && !is_blank(*p))) {
      p = start;
      break;
    }
    items[given++] = integer_value(negative, magnitude);
  }
  position = static_cast<std::size_t>(p - begin);
  return given;
}

}  // namespace textio
