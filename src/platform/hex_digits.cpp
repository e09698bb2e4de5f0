/*
 * Turns bytes into lowercase hexadecimal text, two digits per byte.
 */
#include <cstdint>
#include <span>
#include <string>

#include "platform/sha256.h"

namespace platform {

std::string hex_digits(std::span<const std::uint8_t> bytes) {
  constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const std::uint8_t byte : bytes) {
    // High four bits first: byte 0xA5 gives "a", then "5".
    text += digits[byte >> 4];
    text += digits[byte & 0xF];
  }
  return text;
}

}  // namespace platform
