// The process's own environment on Windows. The C runtime's getenv gives
// the values in the ANSI code page, where a path with a character that code
// page lacks (a drive folder or a transcript named in another script) would
// arrive as "?". The program takes its variables' values as host paths and
// texts, which here are UTF-8 (the file layer opens paths through the wide
// API): so the environment is read as the system keeps it, in UTF-16, and
// kept in UTF-8.
//
// It is read once, on the first look-up, which main makes before the dialog
// starts: a later look-up takes no memory from the heap, so that the end of
// a run after a processor exception may read it too. The program never
// changes its own environment, so the copy stays true for the whole run.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/wide_text_win.h"

namespace platform {
namespace {

struct Variable {
  std::string name;
  std::string value;
};

std::vector<Variable> read_environment() {
  std::vector<Variable> variables;
  wchar_t* const block = ::GetEnvironmentStringsW();
  if (block == nullptr) return variables;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    const std::wstring_view text(entry);
    // "=C:=C:\folder" entries, a drive's current folder, begin with '=':
    // the name ends at the first '=' after its first character.
    const std::size_t equals = text.find(L'=', 1);
    if (equals == std::wstring_view::npos) continue;
    variables.push_back(
        {narrow_utf8(text.substr(0, equals)), narrow_utf8(text.substr(equals + 1))});
  }
  ::FreeEnvironmentStringsW(block);
  return variables;
}

char lower_ascii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Windows finds a variable whatever the case of its name's letters.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> HostEnvironment::find(std::string_view name) const {
  static const std::vector<Variable> variables = read_environment();
  if (name.empty() || name.find('=') != std::string_view::npos) return std::nullopt;
  for (const Variable& variable : variables) {
    if (same_name(variable.name, name)) return std::string_view(variable.value);
  }
  return std::nullopt;
}

}  // namespace platform
