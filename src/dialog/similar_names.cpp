#include "dialog/similar_names.h"

#include <algorithm>
#include <optional>

#include "platform/ascii.h"

namespace dialog {
namespace {

using platform::equal_ignoring_ascii_case;

// The name before its extension (the last dot and what follows it); a name
// whose only dot comes first has no extension.
std::string_view stem(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// The characters of a name: a UTF-8 sequence each, or a single byte where
// none begins, so that a Japanese character counts as one.
std::vector<std::string_view> characters(std::string_view name) {
  std::vector<std::string_view> out;
  while (!name.empty()) {
    const auto lead = static_cast<unsigned char>(name[0]);
    std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (std::size_t i = 1; i < size; ++i) {
      if (i >= name.size() || (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) {
        size = 1;
        break;
      }
    }
    out.push_back(name.substr(0, size));
    name.remove_prefix(size);
  }
  return out;
}

using Characters = std::vector<std::string_view>;

bool same(std::string_view a, std::string_view b) {
  return equal_ignoring_ascii_case(a, b);
}

// Whether a from `i` on and b from `j` on are the same characters.
bool same_from(const Characters& a, std::size_t i, const Characters& b, std::size_t j) {
  if (a.size() - std::min(i, a.size()) != b.size() - std::min(j, b.size())) return false;
  for (; i < a.size(); ++i, ++j) {
    if (!same(a[i], b[j])) return false;
  }
  return true;
}

// One character more, less or another, or two neighbours swapped; names
// that are the same but for case are not.
bool one_character_off(const Characters& a, const Characters& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && same(a[i], b[i])) ++i;
  if (a.size() == b.size()) {
    if (i == a.size()) return false;
    if (same_from(a, i + 1, b, i + 1)) return true;
    return i + 1 < a.size() && same(a[i], b[i + 1]) && same(a[i + 1], b[i]) &&
           same_from(a, i + 2, b, i + 2);
  }
  if (a.size() == b.size() + 1) return same_from(a, i + 1, b, i);
  if (b.size() == a.size() + 1) return same_from(a, i, b, i + 1);
  return false;
}

// How close a name of the folder is: 0 the same name with another
// extension (or without the one typed twice), 1 the same in another case,
// 2 one character off; nothing when it is not close.
std::optional<int> closeness(std::string_view wanted, std::string_view name) {
  if (name == wanted) return std::nullopt;
  if (same(stem(name), stem(wanted)) || same(name, stem(wanted))) {
    if (!same(name, wanted)) return 0;
  }
  if (same(name, wanted)) return 1;
  if (one_character_off(characters(wanted), characters(name))) return 2;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> similar_names(std::string_view wanted,
                                       const std::vector<std::string>& folder, std::size_t most) {
  std::vector<std::pair<int, std::string>> close;
  for (const std::string& name : folder) {
    if (const std::optional<int> kind = closeness(wanted, name)) close.emplace_back(*kind, name);
  }
  std::sort(close.begin(), close.end());
  std::vector<std::string> out;
  for (std::size_t i = 0; i < close.size() && i < most; ++i) out.push_back(close[i].second);
  return out;
}

}  // namespace dialog
