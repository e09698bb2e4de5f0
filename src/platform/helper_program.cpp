#include "platform/helper_program.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::vector<std::string> helper_candidates(std::string_view own_path,
                                           std::string_view installed_folder,
                                           std::string_view name) {
  const std::size_t slash = own_path.find_last_of('/');
  const std::string folder(slash == std::string_view::npos ? "." : own_path.substr(0, slash));
  return {folder + "/" + std::string(name),
          folder + "/" + std::string(installed_folder) + "/" + std::string(name)};
}

FileError run_helper_in_place(std::string_view installed_folder, std::string_view name, char** argv,
                              std::string& tried) {
  // The program's own file, whatever name or folder it was started by.
  char own_path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", own_path, sizeof own_path - 1);
  if (length < 0) return FileError::from_errno(errno);
  own_path[length] = '\0';

  FileError error = FileError::from_errno(ENOENT);
  for (const std::string& candidate : helper_candidates(own_path, installed_folder, name)) {
    tried = candidate;
    ::execv(candidate.c_str(), argv);
    error = FileError::from_errno(errno);
    if (errno != ENOENT) break;  // there, but it cannot be run: say so
  }
  return error;
}

}  // namespace platform
