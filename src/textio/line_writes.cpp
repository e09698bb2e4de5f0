#include "textio/line_writes.h"

#include <chrono>
#include <thread>

namespace textio {
namespace {

// How long the ending waits for a line write: a disk file takes a line at
// once, but a pipe nobody reads may never take it.
constexpr auto longest_wait_for_a_line = std::chrono::seconds(2);

}  // namespace

// The two flags are sequentially consistent: either the write sees that the
// ending has begun and never starts, or the ending sees the write and waits
// for it.
void LineWrite::wait_for_the_end() {
  line_write_in_progress = false;
  // The process ends on the thread that stopped the writes; this one only
  // waits for that.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

void stop_line_writes(bool on_writing_thread) {
  LineWrite::line_writes_stopped = true;
  if (on_writing_thread) {
    // A write of this thread's that a processor exception broke off never
    // finishes: nobody is to wait for it.
    LineWrite::line_write_in_progress = false;
    return;
  }
  // The clock only when there is something to wait for: the exit step of a
  // run that writes nothing more need not read it.
  if (!LineWrite::line_write_in_progress) return;
  const auto deadline = std::chrono::steady_clock::now() + longest_wait_for_a_line;
  while (LineWrite::line_write_in_progress && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void allow_line_writes() {
  LineWrite::line_writes_stopped = false;
}

}  // namespace textio
