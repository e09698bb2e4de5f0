// The file-size limit and the end for lack of memory on Linux; the rest of
// resource_limits.h is memory_shortage.cpp.
#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <string_view>

#include "platform/host_open.h"
#include "platform/memory_shortage.h"
#include "platform/resource_limits.h"

namespace platform {

void end_for_lack_of_memory() {
  const std::string_view line[] = {program_invocation_short_name,
                                   ": insufficient virtual memory\n"};
  (void)write_pieces(STDERR_FILENO, line);
  ::_exit(1);
}

void ignore_file_size_signal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace platform
