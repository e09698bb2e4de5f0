// Stack walking and symbol lookup for the traceback of a diagnostic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct StackFrame {
  std::string image;        // file name of the executable or library, without folder
  std::uintptr_t pc = 0;    // code address, as an offset into its image
  std::string routine;      // demangled, without parameters and qualifiers; "" when unknown
  int line = 0;             // 0 when unknown
  std::string source_path;  // "" when unknown
};

struct StackWalk {
  std::vector<StackFrame> frames;  // the caller's frame first, outward
  bool faulted = false;            // the walk failed part way
};

// Walks the calling thread's stack from the caller of this function
// outward, at most `limit` frames.
StackWalk walk_stack(int limit);

}  // namespace platform
