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

}  // namespace

std::optional<ResolvedName> resolve_name(std::string_view name, std::string_view working_folder) {
  if (name.empty()) return std::nullopt;
  // Decoding comes first, so that the second byte of a double-byte character
  // is never taken for a separator, a dot or a letter.
  const std::optional<std::string> decoded = cp932_to_utf8(name);
  if (!decoded) return std::nullopt;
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

std::optional<std::string> match_entry(std::string_view step,
                                       const std::vector<std::string>& entries) {
  const std::string* best = nullptr;
  for (const std::string& entry : entries) {
    if (entry == step) return entry;
    if (equal_ignoring_ascii_case(entry, step) && (best == nullptr || entry < *best)) {
      best = &entry;
    }
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

}  // namespace platform
