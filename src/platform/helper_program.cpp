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

FileError own_program_path(std::string& path) {
  char own_path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", own_path, sizeof own_path - 1);
  if (length < 0) return FileError::from_errno(errno);
  path.assign(own_path, static_cast<std::size_t>(length));
  return {};
}

FileError run_helper_in_place(std::string_view installed_folder, std::string_view name, char** argv,
                              std::string& tried) {
  std::string own_path;
  if (FileError error = own_program_path(own_path)) return error;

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
