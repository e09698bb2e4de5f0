/* A test-only library that the end-to-end tests load into a run of
 * `mapmerge --merge` with LD_PRELOAD, so that a signal can be sent while the
 * run writes its output: the first writev(2) to a file whose name holds
 * ".mapmerge-" (the temporary file) writes half of its first piece, makes
 * the file that WRITE_PAUSE_MARKER names, and then waits for signals for
 * good. The program has no hook of its own for this. Without
 * WRITE_PAUSE_MARKER every write goes straight through.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

typedef ssize_t (*writev_function)(int fd, const struct iovec* pieces, int count);

static int is_temporary_output(int fd) {
  char link[64];
  char target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length < 0) return 0;
  target[length] = '\0';
  return strstr(target, ".mapmerge-") != NULL;
}

ssize_t writev(int fd, const struct iovec* pieces, int count) {
  static writev_function real_writev;
  static int paused;
  if (real_writev == NULL) real_writev = (writev_function)dlsym(RTLD_NEXT, "writev");
  const char* marker = getenv("WRITE_PAUSE_MARKER");
  if (paused || marker == NULL || count < 1 || pieces[0].iov_len < 2 || !is_temporary_output(fd)) {
    return real_writev(fd, pieces, count);
  }
  paused = 1;
  const struct iovec half = {pieces[0].iov_base, pieces[0].iov_len / 2};
  if (real_writev(fd, &half, 1) < 0) return -1;
  const int made = open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (made >= 0) close(made);
  for (;;) pause();
}
