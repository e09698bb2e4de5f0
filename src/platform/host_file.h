// One open file of the host: reads, writes and closes a file descriptor.
#pragma once

#include <sys/stat.h>

#include <memory>

#include "platform/file_system.h"

namespace platform {

// The File of an open descriptor, which it owns from now on; its type and
// identity are those of `status` (from fstat of the descriptor).
std::unique_ptr<File> make_host_file(int fd, const struct stat& status);

}  // namespace platform
