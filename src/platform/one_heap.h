// One heap for every thread of the program. The C library would give the
// dialog thread a heap of its own on its first allocation: an arena with 64
// MiB of address space reserved and fresh pages, for the few kilobytes the
// thread allocates. Sharing the heap that start-up began saves a short run
// about 1 % of its time (README, "Speed").
#pragma once

namespace platform {

// Call it before the second thread starts.
void use_one_heap();

}  // namespace platform
