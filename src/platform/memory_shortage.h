// The end of a process the heap has nothing left for, the system's own part
// of resource_limits.h's shortage handling (resource_limits.cpp on Linux,
// resource_limits_win.cpp on Windows). Platform layer only.
#pragma once

namespace platform {

// Ends the process with the one line "mapmerge: insufficient virtual
// memory" on standard error and status 1: system calls alone, since the
// heap has nothing left and another thread may be blocked anywhere.
[[noreturn]] void end_for_lack_of_memory();

}  // namespace platform
