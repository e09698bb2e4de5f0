// What the fuzz targets share: running code on a test runtime until it
// returns or ends the run, and the check that turns a wrong outcome into a
// crash the fuzzer reports.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "textio/test_runtime.h"

namespace fuzzing {

// Aborts with the reason when `holds` is false: the fuzzer saves the input.
inline void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// How code on a test runtime ended: returned (number 0, no status), or ended
// the run with an exit status and maybe a diagnostic's message number.
struct Outcome {
  bool returned = true;
  int status = 0;
  int number = 0;
  bool operator==(const Outcome&) const = default;
};

template <typename Code>
Outcome run_on(textio::TestRuntime& rt, Code code) {
  const std::optional<int> status = rt.run(code);
  if (!status) return {};
  return {false, *status, rt.message_number()};
}

// Whether the run ended with one of the given message numbers (0 stands for
// no diagnostic at all).
inline bool ended_with_one_of(const Outcome& outcome, std::initializer_list<int> numbers) {
  if (outcome.returned) return true;
  for (int n : numbers) {
    if (outcome.number == n) return true;
  }
  return false;
}

}  // namespace fuzzing
