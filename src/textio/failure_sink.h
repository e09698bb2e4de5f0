// What a raised failure is and the type of the sink that takes it: apart
// from failure.h, which raises failures through the runtime, so that the
// runtime can hold its sink without including the file that uses it.
#pragma once

#include <cstdint>

#include "textio/message_code.h"

namespace textio {

struct Connection;

struct Failure {
  MessageCode code;
  // The connection of the unit concerned, for its unit number, its name and
  // its saved system error; null when no unit is concerned.
  Connection* connection = nullptr;
  // The return address into the routine that raised the failure: the
  // traceback starts at that routine's frame.
  std::uintptr_t raised_at = 0;
};

// Takes a raised failure. It must not return: it ends the run, or throws.
using FailureSink = void (*)(const Failure& failure);

}  // namespace textio
