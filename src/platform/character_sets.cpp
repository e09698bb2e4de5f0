// What the conversions between character sets know of the sets themselves,
// the same on every system; the conversions are the system's own
// (code_page.cpp with iconv on Linux, code_page_win.cpp on Windows).
#include <cstring>

#include "platform/code_page.h"

namespace platform {
namespace {

bool is_cp932_or_utf8(const char* set) {
  return set != nullptr && (std::strcmp(set, "CP932") == 0 || std::strcmp(set, "UTF-8") == 0);
}

}  // namespace

bool is_ascii(std::string_view text) {
  for (const char ch : text) {
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  }
  return true;
}

// Code page 932 and UTF-8 give every ASCII byte, NUL included, the same
// character.
bool ascii_is_shared(const char* from, const char* to) {
  return is_cp932_or_utf8(from) && is_cp932_or_utf8(to);
}

std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace platform
