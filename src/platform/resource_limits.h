// The limits of the process's resources (`ulimit -f`, `ulimit -v`) met as
// errors the program reports, never as a signal or an abort that ends it
// without a word.
#pragma once

namespace platform {

// Call it first thing in main, before any other thread starts.
//
// A write that the file-size limit refuses fails with EFBIG instead of
// ending the process (SIGXFSZ is ignored): it is a write error like a full
// disk.
//
// Memory the heap cannot give (operator new, and its nothrow form too,
// which gives null only after a routine that throws) is never an exception
// from the heap, which itself takes memory and which nothing in this program
// could go on after. The thread's shortage routine reports it
// (MemoryShortageScope); without one, the process ends with one line on
// standard error ("mapmerge: insufficient virtual memory") and status 1.
void meet_resource_limits_with_errors();

// The file-size part of the above alone: SIGXFSZ ignored, so that a write
// the limit refuses fails with EFBIG. For code that writes files and must
// hold to that whoever calls it.
void ignore_file_size_signal();

// What a shortage of memory on a thread does: the routine reports it and
// does not return (it ends the run, or throws to a caller that takes the
// failure back). A shortage while the routine runs ends the process as
// above.
using MemoryShortageRoutine = void (*)();

// A shortage routine for the calling thread while the object lives; the one
// before comes back when it goes.
class MemoryShortageScope {
 public:
  explicit MemoryShortageScope(MemoryShortageRoutine routine);
  ~MemoryShortageScope();
  MemoryShortageScope(const MemoryShortageScope&) = delete;
  MemoryShortageScope& operator=(const MemoryShortageScope&) = delete;

 private:
  MemoryShortageRoutine before_;
};

}  // namespace platform
