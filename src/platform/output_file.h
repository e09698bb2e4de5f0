// Writing a command's whole output at once, never half of it. A disk file
// is written under a temporary name in its own folder
// (".NAME.mapmerge-XXXXXX"), flushed to the disk and only then renamed over
// the output: a failure or an interruption (SIGHUP, SIGINT, SIGTERM, a full
// disk, the file-size limit) leaves the output as it was and removes the
// temporary file. Only a process killed outright (SIGKILL, a crash) can
// leave a temporary file behind.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace platform {

enum class Replacing { refused, allowed };

// The step of writing an output that failed, for its message.
enum class OutputStep { none, opening, making_temporary, writing, flushing, renaming };

struct [[nodiscard]] OutputResult {
  FileError error;
  OutputStep step = OutputStep::none;
};

// A few words for a step, in the language of the program's messages:
// "flushing to the disk".
std::string step_text(OutputStep step);

// Whether a disk file (a regular file, found through symbolic links) is at
// the path: the output that only Replacing::allowed replaces.
bool disk_file_exists(std::string_view path);

// Writes `bytes` as the whole of the output at a host path.
//
// A disk file, new or existing, goes through the temporary file; an
// existing one is replaced only when `replacing` allows it (otherwise
// file_exists, also when one appears meanwhile), and is held with the lock
// of a read-write open meanwhile, so that an output in use elsewhere (a
// dialog writing it) is a sharing violation and one with the read-only
// attribute access denied. A symbolic link to a disk file is followed: the
// file it names is replaced. The new file gets the old one's permission
// bits, or those a new file gets (0666 less the umask).
//
// A device or a FIFO is written straight (there is nothing to replace); a
// FIFO without a reader fails at once (ENXIO).
//
// While the temporary file exists, SIGHUP, SIGINT and SIGTERM remove it,
// write `interruption_note` to standard error and end the process by that
// signal (removal_on_signal.h). SIGXFSZ is ignored, so that the file-size
// limit is a failed write (EFBIG).
OutputResult write_whole_output(std::string_view path, std::string_view bytes, Replacing replacing,
                                std::string_view interruption_note);

// Writes `bytes` to standard output, going on after short writes.
OutputResult write_standard_output(std::string_view bytes);

}  // namespace platform
