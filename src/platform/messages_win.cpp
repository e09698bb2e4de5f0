// The program's messages on Windows, from the same compiled catalog
// (locale\ja\LC_MESSAGES\mapmerge.mo beside the program) as on Linux.
// Windows has no gettext, so the catalog is read by the small reader below,
// of the documented GNU .mo layout: a header, then two tables of (length,
// offset) pairs, the original strings sorted by their bytes and their
// translations in the same order. A message that counts keeps its forms one
// after another, NUL-separated; Japanese has one form.
//
// The language is Japanese when LANGUAGE or LANG names it (set, they decide,
// so that tests can choose), else when the user's UI language is Japanese.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/helper_program.h"
#include "platform/message_catalog.h"
#include "platform/messages.h"
#include "platform/wide_text_win.h"

namespace platform {
namespace {

// The whole catalog, read once at start; empty without one.
std::string catalog;

std::uint32_t word_at(std::size_t offset) {
  if (offset + 4 > catalog.size()) return 0;
  std::uint32_t word;
  std::memcpy(&word, catalog.data() + offset, 4);
  return word;
}

// The string of table entry `index` of the table at `table`.
std::string_view entry(std::size_t table, std::uint32_t index) {
  const std::uint32_t length = word_at(table + 8 * std::size_t{index});
  const std::uint32_t offset = word_at(table + 8 * std::size_t{index} + 4);
  if (std::size_t{offset} + length > catalog.size()) return {};
  return std::string_view(catalog).substr(offset, length);
}

// The translation of an original (for a counting message, "singular\0plural"),
// all its forms; nullopt when the catalog lacks it.
std::optional<std::string_view> translation(std::string_view original) {
  if (catalog.size() < 28 || word_at(0) != 0x950412de) return std::nullopt;
  const std::uint32_t count = word_at(8);
  const std::size_t originals = word_at(12);
  const std::size_t translations = word_at(16);
  std::uint32_t low = 0;
  std::uint32_t high = count;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    const std::string_view candidate = entry(originals, middle);
    if (candidate == original) {
      const std::string_view translated = entry(translations, middle);
      if (translated.empty()) return std::nullopt;
      return translated;
    }
    if (candidate < original) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return std::nullopt;
}

bool names_japanese(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && std::string_view(value).starts_with("ja");
}

bool japanese_wanted() {
  for (const char* variable : {"LANGUAGE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return names_japanese(variable);
  }
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

// The catalog's bytes from the first folder that has it.
std::string read_catalog(std::string_view installed_folder) {
  std::string own_path;
  if (own_program_path(own_path)) return {};
  const std::string folder = own_path.substr(0, own_path.find_last_of("\\/"));
  for (const std::string& candidate :
       {folder + "\\locale", folder + "\\" + std::string(installed_folder)}) {
    const HANDLE file = ::CreateFileW(
        widen_utf8(candidate + "\\ja\\LC_MESSAGES\\mapmerge.mo").c_str(), GENERIC_READ,
        FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    std::string bytes;
    char buffer[65536];
    DWORD count = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0) {
      bytes.append(buffer, count);
    }
    ::CloseHandle(file);
    return bytes;
  }
  return {};
}

}  // namespace

const char* catalog_text(const char* text) {
  const std::optional<std::string_view> found = translation(text);
  return found ? found->data() : text;
}

const char* catalog_text(const char* singular, const char* plural, std::int64_t count) {
  std::string original(singular);
  original += '\0';
  original += plural;
  // The first form: Japanese has no other.
  if (const std::optional<std::string_view> found = translation(original)) return found->data();
  return count == 1 ? singular : plural;
}

void start_messages(const Environment&, std::string_view installed_folder) {
  if (japanese_wanted()) catalog = read_catalog(installed_folder);
}

}  // namespace platform
