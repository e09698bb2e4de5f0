#include "platform/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>

namespace platform {
namespace {

// The temporary file that the signal handler removes; set only while it
// exists.
char pending_name[PATH_MAX];
volatile sig_atomic_t pending = 0;

constexpr int removal_signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous_actions[std::size(removal_signals)];
struct sigaction previous_file_size_action;

// Removes the temporary file, then lets the signal end the process as it
// would have without the handler. Only async-signal-safe calls.
void on_removal_signal(int signal_number) {
  if (pending != 0) ::unlink(pending_name);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void watch_signals() {
  struct sigaction action {};
  action.sa_handler = on_removal_signal;
  sigemptyset(&action.sa_mask);
  for (int s : removal_signals) sigaddset(&action.sa_mask, s);
  for (std::size_t i = 0; i < std::size(removal_signals); ++i) {
    ::sigaction(removal_signals[i], &action, &previous_actions[i]);
  }
  // A write past the file-size limit fails with EFBIG, as a full disk does,
  // instead of ending the process before the temporary file is removed.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous_file_size_action);
}

void restore_signals() {
  for (std::size_t i = 0; i < std::size(removal_signals); ++i) {
    ::sigaction(removal_signals[i], &previous_actions[i], nullptr);
  }
  ::sigaction(SIGXFSZ, &previous_file_size_action, nullptr);
}

FileError last_error() {
  return FileError::from_errno(errno);
}

// The permissions of a file created new: 0666 less the umask, which can only
// be read by setting it.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
  discard();
}

FileError ReplacingFile::create(const std::string& path) {
  discard();
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder + "." + name + ".mapmerge-XXXXXX";
  if (temporary.size() >= sizeof pending_name) return FileError::from_errno(ENAMETOOLONG);

  // The name is known to the handler before the file exists: a signal
  // between the two removes nothing, or the new file.
  std::memcpy(pending_name, temporary.c_str(), temporary.size() + 1);
  watch_signals();
  const int fd = ::mkostemp(pending_name, O_CLOEXEC);
  if (fd < 0) {
    const FileError error = last_error();
    restore_signals();
    return error;
  }
  temporary_ = pending_name;
  pending = 1;
  fd_ = fd;
  path_ = path;
  if (::fchmod(fd_, new_file_mode()) != 0) {
    const FileError error = last_error();
    discard();
    return error;
  }
  return {};
}

FileError ReplacingFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return last_error();
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

FileError ReplacingFile::commit() {
  if (::fsync(fd_) != 0) return last_error();
  // A close that fails may have lost written bytes (EINTR included: the
  // descriptor is gone either way, so it is not closed again).
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return last_error();
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return last_error();
  pending = 0;
  temporary_.clear();
  restore_signals();

  const std::size_t slash = path_.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    // Some file systems cannot flush a folder; the file is in place anyway.
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return {};
}

void ReplacingFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  pending = 0;
  temporary_.clear();
  restore_signals();
}

}  // namespace platform
