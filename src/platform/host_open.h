// Opening a host path with this file system's rules (sharing between
// opens, the read-only attribute, FIFOs never held for reading and writing),
// and writing pieces to a descriptor: with plain system calls and no memory
// from the heap, so that the log of a diagnostic can be written after a
// processor exception inside the allocator too.
#pragma once

#include <sys/stat.h>

#include <span>
#include <string_view>

#include "platform/file_error.h"
#include "platform/file_system.h"

namespace platform {

// Opens a descriptor at a host path (NUL-terminated); `status` gets the
// file's. -1, with the error, when it cannot be opened.
int open_descriptor(const char* path, Access access, Disposition disposition, struct stat& status,
                    FileError& error);

// Closes a descriptor. On Linux it is gone even when close reports EINTR,
// so that is no failure, and closing it again would be wrong.
FileError close_descriptor(int fd);

// Writes the pieces one after another, in as few requests as the host
// takes, going on after short writes.
FileError write_pieces(int fd, std::span<const std::string_view> pieces);

}  // namespace platform
