#include "textio/line_writes.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace textio {
namespace {

// Set while the dialog thread hands one line to a file.
std::atomic<bool> line_write_in_progress{false};
// Set once the process is on its way out: no line write starts after it.
std::atomic<bool> line_writes_stopped{false};
// The line write in progress is this thread's own.
thread_local bool writing_a_line = false;

// How long the ending waits for a line write: a disk file takes a line at
// once, but a pipe nobody reads may never take it.
constexpr auto longest_wait_for_a_line = std::chrono::seconds(2);

}  // namespace

// The two flags are sequentially consistent: either the write sees that the
// ending has begun and never starts, or the ending sees the write and waits
// for it. [[gnu::hot]]: on the path of every merged line (see
// free_writer.cpp).
[[gnu::hot]] LineWrite::LineWrite() {
  line_write_in_progress = true;
  if (line_writes_stopped) {
    line_write_in_progress = false;
    // The process ends on the thread that stopped the writes; this one only
    // waits for that.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  writing_a_line = true;
}

[[gnu::hot]] LineWrite::~LineWrite() {
  writing_a_line = false;
  line_write_in_progress = false;
}

void stop_line_writes() {
  line_writes_stopped = true;
  // The clock only when there is something to wait for: the exit step of a
  // run that writes nothing more need not read it.
  if (writing_a_line || !line_write_in_progress) return;
  const auto deadline = std::chrono::steady_clock::now() + longest_wait_for_a_line;
  while (line_write_in_progress && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void allow_line_writes() {
  line_writes_stopped = false;
}

}  // namespace textio
