// Removing a temporary file when SIGHUP, SIGINT or SIGTERM ends the process
// while the file is being written, so that an interrupted run leaves nothing
// of it behind.
//
// The handler makes only async-signal-safe calls (unlink, write, sigaction,
// raise) on storage set aside here, then lets the signal end the process
// as it would have without the handler: a shell sees the process killed by
// that signal, and a loop of the shell's stops at Ctrl-C instead of going
// on with its next round. A signal that the process ignores (SIGHUP under
// nohup) stays ignored.
#pragma once

#include <string_view>

namespace platform {

// Holds SIGHUP, SIGINT and SIGTERM back (blocked) for its lifetime; one that
// arrives meanwhile waits, and is taken when the scope ends. Arming, making
// the file and disarming, renaming the file away and disarming: each pair
// happens inside one, so that the handler never removes a file that does
// not exist yet under its name, or no longer does. Not nested.
class InterruptionsHeld {
 public:
  InterruptionsHeld();
  ~InterruptionsHeld();
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;
};

// From now on the three signals remove the file at `path` and write `note`
// to standard error before they end the process. Both are copied; false
// (nothing armed) when either is too long for the storage. Call it with the
// interruptions held; one file at a time.
[[nodiscard]] bool arm_removal_on_interruption(std::string_view path, std::string_view note);

// The signals end the process as before again. Call it with the
// interruptions held.
void disarm_removal_on_interruption();

}  // namespace platform
