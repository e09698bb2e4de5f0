// Line writes and the end of the process. Closing the window may end the
// process from another thread at any time; the process's end closes every
// file and releases every lock, so the connection table is left to the
// dialog thread alone. What the ending must not do is cut a line of a file
// in two: a line write announces itself, and the ending stops new ones and
// waits for the one in progress.
#pragma once

#include <atomic>

namespace textio {

// Marks one line write: a file's write of one line and, for the first line
// of a disk connection, the cut after it. Once line writes are stopped, a
// new one never starts: its thread waits for the process to end. Inline:
// every line of a merged file passes here.
class LineWrite {
 public:
  LineWrite() {
    line_write_in_progress = true;
    if (line_writes_stopped) wait_for_the_end();
  }
  ~LineWrite() { line_write_in_progress = false; }
  LineWrite(const LineWrite&) = delete;
  LineWrite& operator=(const LineWrite&) = delete;

 private:
  friend void stop_line_writes(bool on_writing_thread);
  friend void allow_line_writes();

  [[noreturn]] static void wait_for_the_end();

  // Set while a thread hands one line to a file.
  static inline std::atomic<bool> line_write_in_progress{false};
  // Set once the process is on its way out: no line write starts after it.
  static inline std::atomic<bool> line_writes_stopped{false};
};

// No line write starts after this; one in progress on another thread is
// waited for, a short while at most (a pipe nobody reads may never take
// its line). `on_writing_thread`: the caller is the thread that writes the
// lines, so no write of its own is in progress (one that a processor
// exception broke off is not waited for either).
void stop_line_writes(bool on_writing_thread);

// Lets line writes start again (a new run within one test process).
void allow_line_writes();

}  // namespace textio
