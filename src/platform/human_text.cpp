#include "platform/human_text.h"

#include <cstdio>

#include "platform/terminal_charset.h"
#include "platform/unicode_characters.h"

namespace platform {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The set the process writes its text for people in; null: UTF-8.
const HumanTextCharset* process_charset = nullptr;

}  // namespace

void append_code_point_escape(char32_t code_point, std::string& out) {
  std::string hex;
  do {
    hex.insert(hex.begin(), kHexDigits[code_point & 0xF]);
    code_point >>= 4;
  } while (code_point != 0);
  out += "\\u{" + hex + "}";
}

void append_byte_escape(unsigned char byte, std::string& out) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

const LossyConverter* HumanTextCharset::converter() const {
  if (charset_ == "UTF-8") return nullptr;
  // No replacement: a character the set lacks is escaped instead.
  if (!converter_) converter_.emplace("UTF-8", charset_.c_str(), "");
  return converter_->ok() ? &*converter_ : nullptr;
}

std::string HumanTextCharset::convert(std::string_view utf8) const {
  // ASCII is the same bytes in every set a locale names (iconv writes a
  // backslash as 0x5C in Shift_JIS too), so only the other characters are
  // converted, each alone, so that exactly the one the set lacks is escaped.
  const LossyConverter* const converter = is_ascii(utf8) ? nullptr : this->converter();
  if (converter == nullptr) return std::string(utf8);
  StringSink out;
  out.text.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) {
      out.text += utf8[at++];
      continue;
    }
    const Utf8Character character = first_utf8_character(utf8.substr(at));
    if (!character.valid || character.length == 0) {
      append_byte_escape(byte, out.text);
      ++at;
      continue;
    }
    if (!converter->convert_first(utf8.substr(at, character.length), out).converted) {
      append_code_point_escape(character.code_point, out.text);
    }
    at += character.length;
  }
  return std::move(out.text);
}

void start_human_text(const Environment& env) {
  static const HumanTextCharset charset(locale_terminal_charset(env));
  process_charset = &charset;
}

std::string human_text(std::string_view utf8) {
  return process_charset != nullptr ? process_charset->convert(utf8) : std::string(utf8);
}

bool write_human_text(StandardStream stream, std::string_view utf8) {
  std::FILE* const file = stream == StandardStream::output ? stdout : stderr;
  const std::string text = human_text(utf8);
  return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

}  // namespace platform
