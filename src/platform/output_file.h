// Writing a command's whole output at once, never half of it. A disk file
// is written under a temporary name in its own folder
// (".NAME.mapmerge-XXXXXX"), flushed to the disk and only then renamed over
// the output: a failure or an interruption (SIGHUP, SIGINT, SIGTERM, a full
// disk, the file-size limit) leaves the output as it was and removes the
// temporary file. Only a process killed outright (SIGKILL, a crash) can
// leave a temporary file behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace platform {

enum class Replacing { refused, allowed };

// The step of writing an output that failed, for its message.
// `refusing_block_device`: the output is a block device, which is never
// written (it would be overwritten from its start).
enum class OutputStep {
  none,
  refusing_block_device,
  opening,
  making_temporary,
  writing,
  flushing,
  renaming
};

struct [[nodiscard]] OutputResult {
  FileError error;
  OutputStep step = OutputStep::none;
};

// A few words for a step, in the language of the program's messages:
// "flushing to the disk".
std::string step_text(OutputStep step);

// Why writing an output failed, for its message: the step and the system's
// reason ("writing: No space left on device"), or the one sentence of a
// refused block device.
std::string failure_text(const OutputResult& result);

// What is at an output's path, looked at without following a symbolic link.
enum class OutputKind {
  nothing,
  // A disk file or a symbolic link (to anything, or to nothing): an existing
  // output, replaced only with Replacing::allowed. A link is replaced
  // itself, never written through.
  replaced,
  folder,
  block_device,  // never an output
  stream,        // a character device or a FIFO, written straight
};

// The kind of output a file of this mode (st_mode of lstat) is.
OutputKind output_kind_of_mode(mode_t mode);

// The kind of output at the path; `nothing` also when it cannot be looked
// at (writing it then says why).
OutputKind output_kind(std::string_view path);

// Writes `bytes` as the whole of the output at a host path.
//
// A disk file, new or existing, goes through the temporary file; an
// existing one is replaced only when `replacing` allows it (otherwise
// file_exists, also when one appears meanwhile), and is held with the lock
// of a read-write open meanwhile, so that an output in use elsewhere (a
// dialog writing it) is a sharing violation and one with the read-only
// attribute access denied. A symbolic link, live or dangling, is an
// existing output too, and the link itself is what is replaced: nothing is
// ever written through a link into the file it names (in a shared folder
// another user may have planted it). The new file gets the old one's
// permission bits less set-user-ID, set-group-ID and sticky (the new file
// may have another owner than the old one), or those a new file gets (0666
// less the umask).
//
// A character device or a FIFO is written straight (there is nothing to
// replace); a FIFO without a reader fails at once (ENXIO). A block device
// is refused (OutputStep::refusing_block_device).
//
// While the temporary file exists, SIGHUP, SIGINT and SIGTERM remove it,
// write `interruption_note` to standard error and end the process by that
// signal (removal_on_signal.h). The note is a line for people, UTF-8,
// written as human_text (human_text.h) writes it. SIGXFSZ is ignored, so that the file-size
// limit is a failed write (EFBIG).
OutputResult write_whole_output(std::string_view path, std::string_view bytes, Replacing replacing,
                                std::string_view interruption_note);

// Writes `bytes` to standard output, going on after short writes.
OutputResult write_standard_output(std::string_view bytes);

}  // namespace platform
