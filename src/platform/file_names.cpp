#include "platform/file_names.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/code_page.h"

namespace platform {
namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// A character Windows does not allow in a name. The colon is judged by the
// caller, since it is allowed right after a drive letter. NUL is refused too:
// the host could not take a name that holds one.
bool is_forbidden(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 32) return true;
  switch (c) {
    case '<':
    case '>':
    case '"':
    case '|':
    case '?':
    case '*':
      return true;
    default:
      return false;
  }
}

// Adds the steps of `text` to `steps`: the characters `separates` accepts
// split, empty and "." steps vanish, ".." removes the step before it but
// never goes above the root.
void add_steps(std::string_view text, bool (*separates)(char), std::vector<std::string>& steps) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !separates(text[end])) ++end;
    const std::string_view step = text.substr(start, end - start);
    if (step == "..") {
      if (!steps.empty()) steps.pop_back();
    } else if (!step.empty() && step != ".") {
      steps.emplace_back(step);
    }
    start = end + 1;
  }
}

bool is_slash(char c) {
  return c == '/';
}

// Whether the text is an extension: a dot and then ASCII bytes with no other
// dot and no separator (".txt").
bool is_extension(std::string_view text) {
  if (text.empty() || text.front() != '.') return false;
  text.remove_prefix(1);
  return std::none_of(text.begin(), text.end(), [](char c) {
    return c == '.' || is_separator(c) || static_cast<unsigned char>(c) >= 0x80;
  });
}

// A name cut at a byte count may end inside a double-byte character: its
// lead byte stays, its second byte is gone. Such a lead byte at the very end
// of the name, or at the end of a cut stem that an extension was put after
// ("ab\x83.txt"), is dropped: the rest is the name that was meant. A lead
// byte without its second byte anywhere else stays, and makes the name
// undecodable.
std::string without_cut_character(std::string_view name) {
  std::size_t i = 0;
  while (i < name.size()) {
    if (!is_cp932_lead_byte(name[i])) {
      ++i;
      continue;
    }
    const std::string_view after = name.substr(i + 1);
    if (after.empty() || (!is_cp932_trail_byte(after.front()) && is_extension(after))) {
      return std::string(name.substr(0, i)) + std::string(after);
    }
    i += 2;
  }
  return std::string(name);
}

}  // namespace

std::optional<ResolvedName> resolve_name(std::string_view name, std::string_view working_folder) {
  // Decoding comes first, so that the second byte of a double-byte character
  // is never taken for a separator, a dot or a letter.
  const std::optional<std::string> decoded = cp932_to_utf8(without_cut_character(name));
  if (!decoded || decoded->empty()) return std::nullopt;
  std::string_view text = *decoded;

  ResolvedName result;
  const bool on_drive = text.size() >= 2 && is_ascii_letter(text[0]) && text[1] == ':';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool drive_colon = on_drive && i == 1;
    if (is_forbidden(text[i]) || (text[i] == ':' && !drive_colon)) result.forbidden = true;
  }

  if (on_drive) {
    // "d:foo" has no folder of its own to be relative to: it is "d:\foo".
    result.drive = text[0];
    text.remove_prefix(2);
  } else if (text.empty() || !is_separator(text[0])) {
    add_steps(working_folder, is_slash, result.steps);
  }
  add_steps(text, is_separator, result.steps);
  result.trailing_separator = !result.steps.empty() && !text.empty() && is_separator(text.back());
  return result;
}

ResolvedName resolve_host_path(std::string_view path, std::string_view working_folder) {
  ResolvedName result;
  result.forbidden = path.find('\0') != std::string_view::npos;
  if (path.empty() || path.front() != '/') add_steps(working_folder, is_slash, result.steps);
  add_steps(path, is_slash, result.steps);
  result.trailing_separator = !result.steps.empty() && !path.empty() && path.back() == '/';
  return result;
}

std::optional<std::string> full_name_of(const ResolvedName& name) {
  std::string utf8;
  if (name.drive != 0) {
    utf8 += name.drive;
    utf8 += ":\\";
    for (std::size_t i = 0; i < name.steps.size(); ++i) {
      if (i > 0) utf8 += '\\';
      utf8 += name.steps[i];
    }
    if (name.trailing_separator && !name.steps.empty()) utf8 += '\\';
  } else {
    for (const std::string& step : name.steps) {
      utf8 += '/';
      utf8 += step;
    }
    if (utf8.empty() || name.trailing_separator) utf8 += '/';
  }
  return utf8_to_cp932(utf8);
}

std::string shown_host_path(std::string_view path) {
  return convert_lossy(path, "UTF-8", "CP932", "?").value_or(std::string(path));
}

bool is_relative_name(std::string_view name) {
  const bool on_drive = name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':';
  return !on_drive && (name.empty() || !is_separator(name[0]));
}

std::vector<std::string> entries_named(std::string_view step,
                                       const std::vector<std::string>& entries) {
  std::vector<std::string> named;
  for (const std::string& entry : entries) {
    if (entry == step) return {entry};
    if (equal_ignoring_ascii_case(entry, step)) named.push_back(entry);
  }
  std::sort(named.begin(), named.end());
  return named;
}

FileError case_variants_error(const std::vector<std::string>& entries) {
  std::vector<std::string> shown;
  for (const std::string& entry : entries) shown.push_back(shown_host_path(entry));
  return FileError::case_variants(shown);
}

}  // namespace platform
