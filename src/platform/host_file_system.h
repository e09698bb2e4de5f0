// The file system of the host. Drive X is the host folder named by
// MAPMERGE_DRIVE_X, by default ${XDG_DATA_HOME:-$HOME/.local/share}/
// mapmerge/drives/x; any other name is a host path. Each step of a name is
// matched against its folder's entries without regard to ASCII case.
//
// Sharing between opens, also within this process, is kept with
// open-file-description locks: a read-write open holds a write lock, a
// read-only open a read lock, both taken without waiting; an open that
// reads without a lock takes none. Only disk files take them; devices and
// FIFOs are shared freely.
//
// A FIFO is never opened for reading and writing: a read-write open of one
// opens it for writing only, and fails (ENXIO) when it has no reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/file_system.h"

namespace platform {

// The variable that names the host folder of a drive letter (either case):
// "MAPMERGE_DRIVE_D" for d:.
std::string drive_variable(char letter);

class HostFileSystem : public FileSystem {
 public:
  // The environment is read at every name, and must outlive this object.
  explicit HostFileSystem(const Environment& environment) : environment_(environment) {}

  using FileSystem::open;
  Location locate(std::string_view name) override;
  Location locate_host_path(std::string_view path) override;
  OpenResult open(const Location& location, Access access, Disposition disposition) override;
  FolderListing list_host_folder(std::string_view path) override;
  FileError append_to_host_path(std::string_view path,
                                std::span<const std::string_view> pieces) override;

  // The host folder of a drive letter (either case); nullopt when neither
  // the drive's variable nor XDG_DATA_HOME nor HOME gives one.
  std::optional<std::string> drive_folder(char letter) const;

 private:
  // The folder the drive's variable names, when it is set and not empty.
  std::optional<std::string> named_drive_folder(char letter) const;

  // The identity of the file at a host path, nullopt when there is none:
  // the system's own part of locate_host_path.
  static std::optional<FileIdentity> host_path_identity(const std::string& path);

  const Environment& environment_;
};

}  // namespace platform
