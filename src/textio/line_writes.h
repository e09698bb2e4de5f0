// Line writes and the end of the process. Closing the window may end the
// process from another thread at any time; the process's end closes every
// file and releases every lock, so the connection table is left to the
// dialog thread alone. What the ending must not do is cut a line of a file
// in two: a line write announces itself, and the ending stops new ones and
// waits for the one in progress.
#pragma once

namespace textio {

// Marks one line write: a file's write of one line and, for the first line
// of a disk connection, the cut after it. Once line writes are stopped, a
// new one never starts: its thread waits for the process to end.
class LineWrite {
 public:
  LineWrite();
  ~LineWrite();
  LineWrite(const LineWrite&) = delete;
  LineWrite& operator=(const LineWrite&) = delete;
};

// No line write starts after this; one in progress on another thread is
// waited for, a short while at most (a pipe nobody reads may never take
// its line). Called on the line's own thread, it returns at once.
void stop_line_writes();

// Lets line writes start again (a new run within one test process).
void allow_line_writes();

}  // namespace textio
