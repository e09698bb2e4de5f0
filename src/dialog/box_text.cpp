/*
 * Prepares text for a dialog box in code page 932: translated message patterns, host paths, found
 * bytes cut to a byte limit without splitting a two-byte character, and a sentence's first letter.
 */
#include "dialog/box_text.h"

#include "platform/ascii.h"
#include "platform/code_page.h"
#include "platform/file_names.h"

namespace dialog {
namespace {

std::string without_control_bytes(std::string text) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes are replaced one for one, so the length stays the same.
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return text;
}

}  // namespace

std::string box_message(const char* english, std::initializer_list<platform::MessageValue> values) {
  // The pattern alone first: its values are code page 932 already, and
  // would not survive a conversion from UTF-8.
  const std::string pattern =
      platform::utf8_to_cp932(platform::tr(english)).value_or(std::string(english));
  return platform::fill_message(pattern, values);
}

std::string box_from_utf8(std::string_view host) {
  return without_control_bytes(platform::shown_host_path(host));
}

std::string box_found_text(std::string_view bytes, std::size_t most) {
  std::size_t size = 0;
  while (size < bytes.size()) {
    // A lead byte counts together with its trail byte; with most 3, the bytes "a", a two-byte
    // character and "b" keep 3 bytes and are shown with "..." after them.
    const std::size_t next =
        platform::is_cp932_lead_byte(bytes[size]) && size + 1 < bytes.size() ? 2 : 1;
    if (size + next > most) break;
    size += next;
  }
  std::string shown = without_control_bytes(std::string(bytes.substr(0, size)));
  if (size < bytes.size()) shown += "...";
  return shown;
}

std::string as_sentence(std::string text) {
  if (!text.empty()) text[0] = platform::to_ascii_upper(text[0]);
  return text;
}

}  // namespace dialog
