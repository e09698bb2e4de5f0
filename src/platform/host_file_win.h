// One open file of the host on Windows: reads, writes and closes a handle.
// Windows side only.
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace platform {

// The File of an open handle (a HANDLE), which it owns from now on.
std::unique_ptr<File> make_windows_file(void* handle);

// The identity of the file an open handle holds (volume and file index).
FileIdentity identity_of_handle(void* handle);

}  // namespace platform
