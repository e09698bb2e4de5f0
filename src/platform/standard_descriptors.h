// The three standard descriptors of the process.
#pragma once

namespace platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later lands on one of them and receives what is
// meant for the terminal. Call it first thing in main, before anything is
// opened. Returns false when a closed one could not be opened; the program
// should then not go on.
[[nodiscard]] bool ensure_standard_descriptors();

}  // namespace platform
