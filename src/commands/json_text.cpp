/*
 * Writes bytes as a quoted JSON string, one UTF-8 character at a time, escaping what JSON does not
 * allow as it stands.
 */
#include "commands/json_text.h"

#include "platform/unicode_characters.h"

namespace commands {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

void append_unicode_escape(unsigned code, std::string& out) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex_digits[(code >> shift) & 0xF];
}

}  // namespace

void append_json_string(std::string_view bytes, std::string& out) {
  out += '"';
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    const platform::Utf8Character character = platform::first_utf8_character(bytes.substr(at));
    if (!character.valid || character.length == 0) {
      // Only bytes from 0x80 up can fail to be UTF-8.
      append_unicode_escape(0xDC00 + byte, out);
      ++at;
      continue;
    }
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte < 0x20) {
      append_unicode_escape(byte, out);
    } else {
      out.append(bytes.substr(at, character.length));
    }
    at += character.length;
  }
  out += '"';
}

}  // namespace commands
