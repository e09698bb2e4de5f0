// The parts of the host file system that are the same on every system:
// the drive variables and a host path's location. The rest is the system's
// (host_file_system.cpp on Linux, host_file_system_win.cpp on Windows).
#include "platform/ascii.h"
#include "platform/file_names.h"
#include "platform/host_file_system.h"

namespace platform {

std::string drive_variable(char letter) {
  return std::string("MAPMERGE_DRIVE_") + to_ascii_upper(letter);
}

std::optional<std::string> HostFileSystem::named_drive_folder(char letter) const {
  if (auto folder = environment_.get(drive_variable(letter)); folder && !folder->empty()) {
    return *folder;
  }
  return std::nullopt;
}

Location HostFileSystem::locate_host_path(std::string_view path) {
  Location location;
  location.shown_name = shown_host_path(path);
  // The host would read a name with a NUL in it as the shorter name before
  // it: another file.
  if (path.find('\0') != std::string_view::npos) {
    location.error = FileError::made_up(FileErrorKind::invalid_name);
    return location;
  }
  location.path = std::string(path);
  location.identity = host_path_identity(location.path);
  return location;
}

}  // namespace platform
