/*
 * Turns a byte name into a CSV field in two passes. readable_text first makes UTF-8 text, writing
 * stray bytes as \xNN and doubling the backslashes that would read as escapes. append_csv_field
 * then quotes that text only when it must.
 */
#include "commands/csv_field.h"

#include "platform/unicode_characters.h"

namespace commands {
namespace {

bool is_utf8_character_at(std::string_view bytes, std::size_t at) {
  const platform::Utf8Character character = platform::first_utf8_character(bytes.substr(at));
  return character.valid && character.length > 0;
}

// The name as UTF-8 text from which its bytes can be read back.
std::string readable_text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    // A byte that starts no valid UTF-8 character becomes four characters: 0xFF gives "\xFF", the
    // high nibble choosing the first digit.
    if (!is_utf8_character_at(bytes, at)) {
      constexpr char digits[] = "0123456789ABCDEF";
      text += "\\x";
      text += digits[byte >> 4];
      text += digits[byte & 0xF];
      ++at;
      continue;
    }
    const std::size_t length = platform::first_utf8_character(bytes.substr(at)).length;
    // A backslash is doubled only before 'x', another backslash, or a stray byte. "d:\data\x1"
    // keeps its first backslash and doubles the second, and two backslashes before 'b' become
    // three.
    if (byte == '\\' && at + 1 < bytes.size() &&
        (bytes[at + 1] == 'x' || bytes[at + 1] == '\\' || !is_utf8_character_at(bytes, at + 1))) {
      text += '\\';
    }
    text.append(bytes.substr(at, length));
    at += length;
  }
  return text;
}

}  // namespace

void append_csv_field(std::string_view bytes, std::string& out) {
  const std::string text = readable_text(bytes);
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace commands
