// Conversions between character sets on Windows, with the system's own
// tables (MultiByteToWideChar and WideCharToMultiByte) through UTF-16.
// A set is named as on Linux: "CP932", "UTF-8", or "CP" and a code page
// number. Lossy conversions go one character at a time, so that exactly the
// character that does not convert becomes the replacement.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/code_page.h"

namespace platform {
namespace {

// The code page of a set's name; 0 when it names none.
UINT code_page_of(const char* set) {
  if (set == nullptr) return 0;
  const std::string_view name = set;
  if (name == "UTF-8") return CP_UTF8;
  // The names iconv knows for the sets a terminal may speak, by the numbers
  // of the same sets on Windows.
  constexpr struct {
    std::string_view name;
    UINT code_page;
  } aliases[] = {{"SHIFT_JIS", 932},    {"SJIS", 932},          {"EUC-JP", 20932},
                 {"ISO-8859-1", 28591}, {"ISO-8859-15", 28605}, {"KOI8-R", 20866}};
  for (const auto& alias : aliases) {
    if (name == alias.name) return alias.code_page;
  }
  if (name.size() > 2 && name.substr(0, 2) == "CP") {
    UINT number = 0;
    for (const char ch : name.substr(2)) {
      if (ch < '0' || ch > '9') return 0;
      number = number * 10 + static_cast<UINT>(ch - '0');
    }
    CPINFO info;
    return ::GetCPInfo(number, &info) ? number : 0;
  }
  return 0;
}

// The bytes of the character that starts `text` in the code page.
std::size_t character_length(UINT code_page, std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (code_page == CP_UTF8) return utf8_sequence_length(lead);
  if (code_page == 932) return is_cp932_lead_byte(text[0]) ? 2 : 1;
  return ::IsDBCSLeadByteEx(code_page, lead) ? 2 : 1;
}

// One character converted; false when it cannot be read or the target
// lacks it.
bool convert_character(UINT from, UINT to, std::string_view character, TextSink& out) {
  wchar_t wide[4];
  const int wide_length = ::MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, character.data(),
                                                static_cast<int>(character.size()), wide, 4);
  if (wide_length <= 0) return false;
  char bytes[16];
  BOOL used_default = FALSE;
  const bool utf8 = to == CP_UTF8;
  const int length =
      ::WideCharToMultiByte(to, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, wide_length, bytes,
                            sizeof bytes, nullptr, utf8 ? nullptr : &used_default);
  if (length <= 0 || used_default) return false;
  out.put(std::string_view(bytes, static_cast<std::size_t>(length)));
  return true;
}

// Converts the whole text strictly: nullopt at the first character that
// does not convert.
std::optional<std::string> convert_strict(std::string_view text, UINT from, UINT to) {
  if (is_ascii(text)) return std::string(text);
  StringSink out;
  while (!text.empty()) {
    const std::size_t length = std::min(character_length(from, text), text.size());
    if (!convert_character(from, to, text.substr(0, length), out)) return std::nullopt;
    text.remove_prefix(length);
  }
  return std::move(out.text);
}

std::size_t convert_lossy_with(UINT from, UINT to, std::string_view text,
                               std::string_view replacement, TextSink& out,
                               bool hold_incomplete_end = false) {
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x80 && from != 0 && (to == CP_UTF8 || to == 932) &&
        (from == CP_UTF8 || from == 932)) {
      // ASCII is the same in both: the run of it goes out as it is.
      std::size_t run = 1;
      while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) ++run;
      out.put(text.substr(0, run));
      text.remove_prefix(run);
      continue;
    }
    const std::size_t length = character_length(from, text);
    if (length > text.size()) {
      if (hold_incomplete_end) return text.size();
      out.put(replacement);
      text.remove_prefix(1);
      continue;
    }
    if (!convert_character(from, to, text.substr(0, length), out)) {
      out.put(replacement);
      // A UTF-8 sequence that is no character goes as one; so does a
      // double-byte character of a set the target lacks. A lead byte whose
      // second byte cannot follow it goes alone.
      std::size_t skip = length;
      if (from != CP_UTF8 && length == 2 && !is_cp932_trail_byte(text[1])) skip = 1;
      text.remove_prefix(skip);
      continue;
    }
    text.remove_prefix(length);
  }
  return 0;
}

struct Sets {
  UINT from;
  UINT to;
};

}  // namespace

std::optional<std::string> cp932_to_utf8(std::string_view text) {
  return convert_strict(text, 932, CP_UTF8);
}

std::optional<std::string> utf8_to_cp932(std::string_view text) {
  return convert_strict(text, CP_UTF8, 932);
}

std::optional<std::string> convert_lossy(std::string_view text, const char* from, const char* to,
                                         std::string_view replacement) {
  const LossyConverter converter(from, to, replacement);
  if (!converter.ok()) return std::nullopt;
  StringSink out;
  converter.convert(text, out);
  return std::move(out.text);
}

LossyConverter::LossyConverter(const char* from, const char* to, std::string_view replacement)
    : cd_(nullptr), from_utf8_(false), replacement_(replacement) {
  const UINT from_page = code_page_of(from);
  const UINT to_page = code_page_of(to);
  if (from_page == 0 || to_page == 0) return;
  cd_ = new Sets{from_page, to_page};
  from_utf8_ = from_page == CP_UTF8;
}

LossyConverter::~LossyConverter() {
  delete static_cast<Sets*>(cd_);
}

bool LossyConverter::ok() const {
  return cd_ != nullptr;
}

void LossyConverter::convert(std::string_view text, TextSink& out) const {
  if (!ok()) return;
  const Sets& sets = *static_cast<const Sets*>(cd_);
  convert_lossy_with(sets.from, sets.to, text, replacement_, out);
}

std::size_t LossyConverter::convert_part(std::string_view text, bool last, TextSink& out) const {
  if (!ok()) return 0;
  const Sets& sets = *static_cast<const Sets*>(cd_);
  return convert_lossy_with(sets.from, sets.to, text, replacement_, out, !last);
}

LossyConverter::FirstCharacter LossyConverter::convert_first(std::string_view text,
                                                             TextSink& out) const {
  if (!ok() || text.empty()) return {};
  const Sets& sets = *static_cast<const Sets*>(cd_);
  const std::size_t length = character_length(sets.from, text);
  if (length > text.size()) return {};
  if (convert_character(sets.from, sets.to, text.substr(0, length), out)) return {length, true};
  out.put(replacement_);
  return {from_utf8_ ? length : 1, false};
}

}  // namespace platform
