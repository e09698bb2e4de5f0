// On Windows drive d: is the PC's own drive, or the folder MAPMERGE_DRIVE_D
// names: neither is the program's to make, so nothing is created at start. A
// missing drive fails where a file on it is opened, with the system's text.
#include "platform/default_drive.h"

namespace platform {

void make_missing_default_drive(const HostFileSystem&, const Environment&, char, std::string_view) {
}

}  // namespace platform
