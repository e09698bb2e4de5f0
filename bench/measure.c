/* Runs a command once and appends "WALL_NS MAX_RSS_KB EXIT_STATUS CPU_NS" to
 * a file: the wall time from fork to exit, the child's peak resident set, its
 * exit status and the processor time it used, user and system (getrusage of
 * the waited-for child). Standard input and output are the
 * caller's, so the shell's redirections apply to the command. With -c the
 * command runs on that processor only (set before the clock starts, and
 * inherited by the command and its threads).
 *
 *     measure [-c CPU] RESULT_FILE COMMAND [ARGUMENT...]
 */
#define _GNU_SOURCE
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc >= 3 && strcmp(argv[1], "-c") == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(atoi(argv[2]), &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) {
      perror("sched_setaffinity");
      return 1;
    }
    argc -= 2;
    argv += 2;
  }
  if (argc < 3) {
    fprintf(stderr, "usage: measure [-c CPU] RESULT_FILE COMMAND [ARGUMENT...]\n");
    return 2;
  }
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = fork();
  if (child < 0) {
    perror("fork");
    return 1;
  }
  if (child == 0) {
    execv(argv[2], argv + 2);
    perror(argv[2]);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) {
    perror("wait4");
    return 1;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  const long long wall_ns =
      (long long)(end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
  const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  FILE* out = fopen(argv[1], "a");
  if (out == NULL) {
    perror(argv[1]);
    return 1;
  }
  const long long cpu_ns =
      ((long long)usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
      ((long long)usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
  fprintf(out, "%lld %ld %d %lld\n", wall_ns, usage.ru_maxrss, exit_status, cpu_ns);
  return fclose(out) == 0 ? 0 : 1;
}
