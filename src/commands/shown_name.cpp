#include "commands/shown_name.h"

#include <cstddef>

#include "platform/human_text.h"

namespace commands {
namespace {

// The length of the UTF-8 character that begins at `at`: 1 to 4, or 0 when
// the bytes there are no UTF-8 character (a stray continuation byte, an
// overlong form, a surrogate, a code point above U+10FFFF, a character cut
// off).
std::size_t utf8_character_length(std::string_view bytes, std::size_t at) {
  const auto byte = [&bytes](std::size_t i) {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
  };
  const unsigned lead = byte(at);
  if (lead < 0x80) return 1;
  // The range of the byte after the lead; every later one is 0x80-0xBF.
  unsigned low = 0x80;
  unsigned high = 0xBF;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong below
    if (lead == 0xED) high = 0x9F;  // surrogates above
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong below
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF above
  } else {
    return 0;
  }
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

// Whether the character of `length` bytes at `at` is shown as it is: a
// UTF-8 character that is not a control character (C0, DEL, C1).
bool shown_as_it_is(std::string_view bytes, std::size_t at, std::size_t length) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (length == 1) return lead >= 0x20 && lead != 0x7F;
  if (length == 2 && lead == 0xC2) return static_cast<unsigned char>(bytes[at + 1]) >= 0xA0;
  return true;
}

// The code point of the UTF-8 character of `length` bytes at `at`.
char32_t code_point(std::string_view bytes, std::size_t at, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  if (length == 1) return byte(0);
  char32_t c = byte(0) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) c = c << 6 | (byte(i) & 0x3F);
  return c;
}

// The characters that format text without a glyph of their own (Unicode's
// category Cf, as of Unicode 15.1): the soft hyphen, the bidirectional
// controls that can show a name reversed, zero-width spaces and joiners,
// the byte order mark, tags. Printed raw, a name can look like another.
bool invisible_format(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range ranges[] = {
      {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},
      {0x70F, 0x70F},     {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},
      {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
      {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
      {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  };
  for (const Range& range : ranges) {
    if (c < range.first) return false;
    if (c <= range.last) return true;
  }
  return false;
}

void append_escape(unsigned char byte, std::string& out) {
  switch (byte) {
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case 0x1B:
      out += "\\e";
      return;
    default:
      break;
  }
  platform::append_byte_escape(byte, out);
}

// Whether the bytes from `at` on are shown starting with a backslash or a
// letter that a backslash before them would turn into an escape.
bool reads_as_escape_after_backslash(std::string_view bytes, std::size_t at) {
  if (at >= bytes.size()) return false;
  const char next = bytes[at];
  if (next == '\\' || next == 'n' || next == 't' || next == 'e' || next == 'x') return true;
  if (next == 'u' && at + 1 < bytes.size() && bytes[at + 1] == '{') return true;
  const std::size_t length = utf8_character_length(bytes, at);
  return length == 0 || !shown_as_it_is(bytes, at, length) ||
         invisible_format(code_point(bytes, at, length));
}

}  // namespace

std::string escaped_name(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t length = utf8_character_length(bytes, at);
    if (length == 0) {
      append_escape(static_cast<unsigned char>(bytes[at]), out);
      ++at;
    } else if (!shown_as_it_is(bytes, at, length)) {
      for (std::size_t i = 0; i < length; ++i) {
        append_escape(static_cast<unsigned char>(bytes[at + i]), out);
      }
      at += length;
    } else if (const char32_t c = code_point(bytes, at, length); invisible_format(c)) {
      platform::append_code_point_escape(c, out);
      at += length;
    } else if (bytes[at] == '\\' && reads_as_escape_after_backslash(bytes, at + 1)) {
      out += "\\\\";
      ++at;
    } else {
      out.append(bytes.substr(at, length));
      at += length;
    }
  }
  return out;
}

}  // namespace commands
