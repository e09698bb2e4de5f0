#include "platform/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <optional>

#include "platform/ascii.h"
#include "platform/code_page.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";  // U+FFFD

// The name in upper case without '-' and '_', so that "utf-8", "UTF8" and
// "utf_8" compare equal.
std::string normalized_charset_name(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    key += to_ascii_upper(c);
  }
  return key;
}

bool iconv_converts(const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

// NUL, the C0 controls except TAB, and DEL: bytes that a terminal would act on.
bool is_control_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

// Keeps printable ASCII (and TAB) and replaces every other byte: the last
// resort when iconv cannot do a conversion at all.
std::string printable_ascii(std::string_view text, std::string_view replacement) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || is_control_byte(c)) {
      out += replacement;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string choose_terminal_charset(const char* codeset) {
  if (codeset == nullptr || *codeset == '\0') return "UTF-8";
  const std::string key = normalized_charset_name(codeset);
  if (key == "UTF8") return "UTF-8";
  if (key == "ANSIX3.41968" || key == "ASCII" || key == "USASCII" || key == "646" ||
      key == "ISO646US") {
    return "UTF-8";
  }
  if (!iconv_converts(codeset, "UTF-8") || !iconv_converts("UTF-8", codeset)) return "UTF-8";
  return codeset;
}

bool locale_name_gives_utf8(std::string_view locale_name) {
  if (locale_name.empty() || locale_name == "C" || locale_name == "POSIX") return true;
  // A name with a '/' is a path to locale files: only loading it tells.
  if (locale_name.find('/') != std::string_view::npos) return false;
  const std::size_t dot = locale_name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = locale_name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return normalized_charset_name(codeset) == "UTF8";
}

std::string locale_terminal_charset(const Environment& env) {
  if (locale_name_gives_utf8(locale_name_for(env, "LC_CTYPE"))) return "UTF-8";
  std::setlocale(LC_CTYPE, "");
  return choose_terminal_charset(nl_langinfo(CODESET));
}

TerminalCharset::TerminalCharset(std::string charset)
    : name_(std::move(charset)), utf8_(name_ == "UTF-8") {}

std::string TerminalCharset::from_cp932(std::string_view cp932) const {
  const std::string_view replacement = utf8_ ? kUtf8Replacement : "?";
  // Control bytes never belong to a double-byte character (second bytes are
  // 0x40 and up), so the text is cut at them and each piece converted alone.
  std::string utf8;
  std::size_t start = 0;
  const auto convert_piece = [&](std::size_t end) {
    if (end == start) return;
    const std::string_view piece = cp932.substr(start, end - start);
    utf8 += convert_lossy(piece, "CP932", "UTF-8", replacement)
                .value_or(printable_ascii(piece, replacement));
  };
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    if (!is_control_byte(cp932[i])) continue;
    convert_piece(i);
    utf8 += replacement;
    start = i + 1;
  }
  convert_piece(cp932.size());
  return from_utf8(utf8);
}

std::string TerminalCharset::from_utf8(std::string_view utf8) const {
  if (utf8_) return std::string(utf8);
  return convert_lossy(utf8, "UTF-8", name_.c_str(), "?").value_or(printable_ascii(utf8, "?"));
}

std::string TerminalCharset::to_cp932(std::string_view bytes) const {
  // Through UTF-8, so that a character code page 932 lacks becomes one "?"
  // whatever the number of its bytes.
  std::string utf8;
  if (utf8_) {
    utf8 = bytes;
  } else {
    std::optional<std::string> converted = convert_lossy(bytes, name_.c_str(), "UTF-8", "?");
    if (!converted) return printable_ascii(bytes, "?");
    utf8 = std::move(*converted);
  }
  return convert_lossy(utf8, "UTF-8", "CP932", "?").value_or(printable_ascii(utf8, "?"));
}

}  // namespace platform
