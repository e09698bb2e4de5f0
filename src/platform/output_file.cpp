#include "platform/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <string>

#include "platform/host_open.h"
#include "platform/human_text.h"
#include "platform/messages.h"
#include "platform/removal_on_signal.h"
#include "platform/resource_limits.h"

namespace platform {
namespace {

constexpr std::string_view temporary_suffix = ".mapmerge-XXXXXX";

OutputResult failed(OutputStep step, int error_number) {
  return OutputResult{FileError::from_errno(error_number), step};
}

// Every byte, in as many requests as the descriptor takes.
FileError write_all(int fd, std::string_view bytes) {
  return write_pieces(fd, std::span<const std::string_view>(&bytes, 1));
}

// The permission bits a new file gets: 0666 less the umask, which can only
// be read by setting it (this runs on one thread).
mode_t new_file_mode() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

// The temporary name beside `target`: ".NAME.mapmerge-XXXXXX" in its folder,
// NAME cut where the whole would pass the longest name a folder takes.
std::string temporary_template(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::size_t room = NAME_MAX - 1 - temporary_suffix.size();
  if (name.size() > room) name.resize(room);
  return folder + "." + name + std::string(temporary_suffix);
}

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes it now: a failure to close is a failure to write (NFS reports
  // some only here).
  FileError close() {
    const int fd = fd_;
    fd_ = -1;
    return close_descriptor(fd);
  }

 private:
  int fd_;
};

OutputResult refused_block_device() {
  return OutputResult{FileError::made_up(FileErrorKind::access_denied),
                      OutputStep::refusing_block_device};
}

// A character device or a FIFO: written straight, nothing to replace. What
// was opened is looked at once more: a name changed meanwhile into a link to
// a disk file must not be written through.
OutputResult write_stream(const std::string& path, std::string_view bytes) {
  struct stat status;
  FileError error;
  Descriptor fd(
      open_descriptor(path.c_str(), Access::read_write, Disposition::open_existing, status, error));
  if (fd.get() < 0) return OutputResult{error, OutputStep::opening};
  switch (output_kind_of_mode(status.st_mode)) {
    case OutputKind::stream:
      break;
    case OutputKind::block_device:
      return refused_block_device();
    default:
      return failed(OutputStep::opening, EEXIST);
  }
  if (FileError written = write_all(fd.get(), bytes)) return {written, OutputStep::writing};
  if (FileError closed = fd.close()) return {closed, OutputStep::writing};
  return OutputResult{};
}

// Moves the complete temporary file to the target. Without leave to
// replace, a target that exists by now is kept: renameat2 refuses it, or,
// on a file system without that flag, a hard link, which is refused too.
int move_into_place(const char* temporary, const char* target, Replacing replacing) {
  if (replacing == Replacing::allowed) return ::rename(temporary, target);
  if (::renameat2(AT_FDCWD, temporary, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(temporary, target) != 0) return -1;
  ::unlink(temporary);
  return 0;
}

// The temporary file's life: made, written, flushed and renamed, or
// removed. `mode`: the new file's permission bits.
OutputResult write_through_temporary(const std::string& target, std::string_view bytes,
                                     Replacing replacing, mode_t mode,
                                     std::string_view interruption_note) {
  const std::string note = human_text(interruption_note);
  std::string temporary = temporary_template(target);
  int made = -1;
  {
    InterruptionsHeld held;
    made = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (made < 0) return failed(OutputStep::making_temporary, errno);
    if (!arm_removal_on_interruption(temporary, note)) {
      ::close(made);
      ::unlink(temporary.c_str());
      return failed(OutputStep::making_temporary, ENAMETOOLONG);
    }
  }
  Descriptor fd(made);
  auto removed = [&temporary](OutputResult result) {
    InterruptionsHeld held;
    ::unlink(temporary.c_str());
    disarm_removal_on_interruption();
    return result;
  };
  if (::fchmod(fd.get(), mode) != 0) return removed(failed(OutputStep::writing, errno));
  if (FileError error = write_all(fd.get(), bytes)) return removed({error, OutputStep::writing});
  if (::fsync(fd.get()) != 0) return removed(failed(OutputStep::flushing, errno));
  if (FileError error = fd.close()) return removed({error, OutputStep::flushing});
  InterruptionsHeld held;
  const bool moved = move_into_place(temporary.c_str(), target.c_str(), replacing) == 0;
  const int error = errno;
  if (!moved) ::unlink(temporary.c_str());
  disarm_removal_on_interruption();
  return moved ? OutputResult{} : failed(OutputStep::renaming, error);
}

}  // namespace

std::string step_text(OutputStep step) {
  switch (step) {
    case OutputStep::none:
      break;
    case OutputStep::refusing_block_device:
      // TRANSLATORS: the whole reason, after "did not write OUTPUT: " or
      // "the picture cannot be written: ", when the output named is a disk
      // or a partition (/dev/sdb, /dev/loop0).
      return tr("a block device is never an output");
    case OutputStep::opening:
      // TRANSLATORS: this and the four below: the step at which writing an
      // output failed, between "did not write OUTPUT: " and the system's
      // reason.
      return tr("opening");
    case OutputStep::making_temporary:
      return tr("making the temporary file");
    case OutputStep::writing:
      return tr("writing");
    case OutputStep::flushing:
      return tr("flushing to the disk");
    case OutputStep::renaming:
      return tr("renaming into place");
  }
  return "";
}

std::string failure_text(const OutputResult& result) {
  if (result.step == OutputStep::refusing_block_device) return step_text(result.step);
  return step_text(result.step) + ": " + result.error.text();
}

OutputKind output_kind_of_mode(mode_t mode) {
  if (S_ISREG(mode) || S_ISLNK(mode)) return OutputKind::replaced;
  if (S_ISDIR(mode)) return OutputKind::folder;
  if (S_ISBLK(mode)) return OutputKind::block_device;
  // A character device, a FIFO, or a socket (whose open then fails).
  return OutputKind::stream;
}

OutputKind output_kind(std::string_view path) {
  struct stat status;
  if (::lstat(std::string(path).c_str(), &status) != 0) return OutputKind::nothing;
  return output_kind_of_mode(status.st_mode);
}

OutputResult write_whole_output(std::string_view path, std::string_view bytes, Replacing replacing,
                                std::string_view interruption_note) {
  // The file-size limit then makes a write fail with EFBIG instead of ending
  // the process, which would leave the temporary file behind.
  ignore_file_size_signal();
  std::string target(path);
  // The host would read a name with a NUL in it as the shorter name before
  // it: another file.
  if (target.find('\0') != std::string::npos) {
    return {FileError::made_up(FileErrorKind::invalid_name), OutputStep::opening};
  }
  if (target.empty() || target.back() == '/') return failed(OutputStep::opening, EISDIR);
  // Looked at without following a symbolic link: the link is what is
  // there, never the file it names.
  struct stat status;
  if (::lstat(target.c_str(), &status) != 0) {
    if (errno != ENOENT) return failed(OutputStep::opening, errno);
    return write_through_temporary(target, bytes, replacing, new_file_mode(), interruption_note);
  }
  switch (output_kind_of_mode(status.st_mode)) {
    case OutputKind::nothing:
    case OutputKind::replaced:
      break;
    case OutputKind::folder:
      return failed(OutputStep::opening, EISDIR);
    case OutputKind::block_device:
      return refused_block_device();
    case OutputKind::stream:
      return write_stream(target, bytes);
  }
  if (replacing == Replacing::refused) return failed(OutputStep::opening, EEXIST);
  // A link is replaced by a new file; the file it names is not even opened.
  if (S_ISLNK(status.st_mode)) {
    return write_through_temporary(target, bytes, replacing, new_file_mode(), interruption_note);
  }
  FileError error;
  const Descriptor held_output(open_descriptor(target.c_str(), Access::read_write,
                                               Disposition::open_existing, status, error));
  if (held_output.get() < 0) return OutputResult{error, OutputStep::opening};
  // Set-user-ID, set-group-ID and sticky are not carried over: the new file
  // is this user's, and an old owner's privileges must not pass to it.
  return write_through_temporary(target, bytes, replacing, status.st_mode & 0777,
                                 interruption_note);
}

OutputResult write_standard_output(std::string_view bytes) {
  if (FileError error = write_all(STDOUT_FILENO, bytes)) return {error, OutputStep::writing};
  return OutputResult{};
}

}  // namespace platform
