#include "plot/escaped_name.h"

#include <cstdint>

namespace plot {
namespace {

// The length of the valid UTF-8 sequence at the start of `bytes`; 0 when it
// does not start with one (a stray continuation byte, a sequence cut short,
// an overlong form, a surrogate, a code point above U+10FFFF), and for the
// C1 controls U+0080 to U+009F, which some terminals obey as they obey the
// C0 ones.
std::size_t utf8_length(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  std::uint32_t code;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (length == 2 && code < 0xA0) return 0;
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string escaped_name(std::string_view name) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string shown;
  while (!name.empty()) {
    const unsigned char byte = static_cast<unsigned char>(name[0]);
    const std::size_t length = utf8_length(name);
    if (byte == '\n') {
      shown += "\\n";
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte == 0x1B) {
      shown += "\\e";
    } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
      shown += {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
    } else {
      shown.append(name.substr(0, length));
      name.remove_prefix(length);
      continue;
    }
    name.remove_prefix(1);
  }
  return shown;
}

}  // namespace plot
