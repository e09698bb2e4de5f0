#include "platform/helper_program.h"

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace platform {

std::vector<std::string> helper_candidates(std::string_view own_path,
                                           std::string_view installed_folder,
                                           std::string_view name) {
  const std::size_t slash = own_path.find_last_of('/');
  const std::string folder(slash == std::string_view::npos ? "." : own_path.substr(0, slash));
  return {folder + "/" + std::string(name),
          folder + "/" + std::string(installed_folder) + "/" + std::string(name)};
}

FileError own_program_path(std::string& path) {
  char own_path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", own_path, sizeof own_path - 1);
  if (length < 0) return FileError::from_errno(errno);
  path.assign(own_path, static_cast<std::size_t>(length));
  return {};
}

namespace {

bool limited(int resource) {
  rlimit limit;
  return ::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// Starts the helper with helper_start_check and waits for it: 0 when it
// came up and ended with status 0, ENOMEM when it did not (its loader found
// no room), or the error of starting it (ENOENT: not there).
int start_check(const std::string& helper) {
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return ENOMEM;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                       fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  }
  std::string argument(helper_start_check);
  std::string program = helper;
  char* arguments[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, helper.c_str(), &actions, nullptr, arguments, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return spawned;
  int status = 0;
  pid_t waited = 0;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // Not to be waited for (SIGCHLD ignored): nothing is known, the helper is
  // run and says itself whatever it meets.
  if (waited < 0) return 0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : ENOMEM;
}

}  // namespace

FileError run_helper_in_place(std::string_view installed_folder, std::string_view name, char** argv,
                              std::string& tried) {
  std::string own_path;
  if (FileError error = own_program_path(own_path)) return error;

  const bool check_first = limited(RLIMIT_AS) || limited(RLIMIT_DATA);
  FileError error = FileError::from_errno(ENOENT);
  for (const std::string& candidate : helper_candidates(own_path, installed_folder, name)) {
    tried = candidate;
    if (check_first) {
      if (const int started = start_check(candidate); started != 0) {
        error = FileError::from_errno(started);
        if (started == ENOENT) continue;
        break;
      }
    }
    ::execv(candidate.c_str(), argv);
    error = FileError::from_errno(errno);
    if (errno != ENOENT) break;  // there, but it cannot be run: say so
  }
  return error;
}

}  // namespace platform
