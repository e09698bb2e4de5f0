// The text of a traceback: a header and a row per frame, or in the long
// form a block per frame (with the processor's registers first for a
// processor exception), added to the diagnostic's fixed-size buffer. No
// memory from the heap.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/fault_signals.h"
#include "platform/traceback.h"

namespace textio {

// Text in a buffer of fixed size: a piece that would not fit is left out
// whole.
class TextBuffer {
 public:
  // The first `used` bytes hold text already.
  TextBuffer(char* bytes, std::size_t capacity, std::size_t used = 0)
      : bytes_(bytes), capacity_(capacity), size_(used) {}

  void add(std::string_view piece);
  std::string_view text() const { return {bytes_, size_}; }

 private:
  char* bytes_;
  std::size_t capacity_;
  std::size_t size_;
};

struct TracebackStyle {
  bool verbose = false;      // a block per frame instead of a row
  bool full_source = false;  // source files with their full path
};

// Adds the traceback of these frames. `faulted`: the walk ended on a fault,
// noted after the frames. `fault`: the processor exception the walk started
// at, whose registers the long form shows; null for other failures.
void add_traceback(TextBuffer& out, std::span<const platform::StackFrame> frames, bool faulted,
                   const TracebackStyle& style, const platform::Fault* fault);

}  // namespace textio
