// The three standard descriptors of the process.
#pragma once

namespace platform {

// What a write to standard output or standard error does when the program
// was started with it closed.
enum class ClosedOutput {
  // It goes nowhere and succeeds: /dev/null is opened for writing.
  discarded,
  // It fails (EBADF) as it would have on the closed descriptor: /dev/null
  // is opened for reading only.
  refused,
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later lands on one of them and receives what is
// meant for the terminal; 1 and 2 as `closed_output` says. Call it first
// thing in main, before anything is opened. Returns false when a closed one
// could not be opened; the program should then not go on.
[[nodiscard]] bool ensure_standard_descriptors(ClosedOutput closed_output);

}  // namespace platform
