// Helper programs on Windows. The Windows build has no helper: the drawing
// library of --plot has no build for Windows here, so --plot is refused with
// one line that says so.
#include <windows.h>

#include "platform/helper_program.h"
#include "platform/wide_text_win.h"

namespace platform {

std::vector<std::string> helper_candidates(std::string_view own_path,
                                           std::string_view installed_folder,
                                           std::string_view name) {
  const std::size_t slash = own_path.find_last_of("\\/");
  const std::string folder(slash == std::string_view::npos ? "." : own_path.substr(0, slash));
  return {folder + "\\" + std::string(name),
          folder + "\\" + std::string(installed_folder) + "\\" + std::string(name)};
}

FileError own_program_path(std::string& path) {
  wchar_t own_path[32768];
  const DWORD length = ::GetModuleFileNameW(nullptr, own_path, 32768);
  if (length == 0 || length >= 32768) return FileError::made_up(FileErrorKind::other);
  path = narrow_utf8(std::wstring_view(own_path, length));
  return {};
}

FileError run_helper_in_place(std::string_view, std::string_view name, char**, std::string& tried) {
  tried = std::string(name);
  return FileError{FileErrorKind::file_not_found, 0,
                   std::make_shared<const std::string>(
                       "the Windows build draws no pictures (no drawing library for Windows)")};
}

}  // namespace platform
