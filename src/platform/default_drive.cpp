#include "platform/default_drive.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

namespace platform {
namespace {

// Makes the folder at `path` and every missing folder above it, as
// `mkdir -p` does. A step that cannot be made ends the work quietly.
void make_folders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string step = path.substr(0, slash);
    if (!step.empty() && step.back() != '/' && ::mkdir(step.c_str(), 0777) != 0 &&
        errno != EEXIST) {
      return;
    }
    if (slash == std::string::npos) return;
  }
}

}  // namespace

void make_missing_default_drive(const HostFileSystem& files, const Environment& env, char letter,
                                std::string_view inside) {
  const std::optional<std::string> mapped = env.get(drive_variable(letter));
  if (mapped && !mapped->empty()) return;
  const std::optional<std::string> folder = files.drive_folder(letter);
  if (!folder) return;
  // An existing drive folder is the user's: its inside is left as it is. So
  // is one that cannot be looked at.
  struct stat status;
  if (::lstat(folder->c_str(), &status) == 0 || errno != ENOENT) return;
  make_folders(*folder + "/" + std::string(inside));
}

}  // namespace platform
