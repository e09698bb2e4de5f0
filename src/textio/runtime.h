// What the text I/O layer works with: the text window, the file system and
// the environment, the program's name, and where failures go. The program
// sets up the real ones at start-up (end_of_run.h's start_run); tests use
// fakes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/text_window.h"
#include "textio/failure_sink.h"

namespace textio {

class FailureExplainer;  // failure_explanation.h

// Where the buffers of a diagnostic come from: memory outside the heap,
// since a processor exception inside the allocator may hold its lock.
// `acquire` gives null when the memory cannot be had.
struct MemorySource {
  char* (*acquire)(std::size_t size);
  void (*release)(char* memory, std::size_t size);
};

struct Runtime {
  // May be null when failures go to a sink that shows nothing and no
  // console unit is used.
  platform::TextWindow* window = nullptr;
  platform::FileSystem* files = nullptr;
  const platform::Environment* environment = nullptr;
  // Caption of the end-of-run prompt: the program's base name.
  std::string program_name = "mapmerge";
  // Takes every failure raised (failure.h). Null: start_run makes it the
  // end of the run with a diagnostic.
  FailureSink failure_sink = nullptr;
  // What the diagnostic's box says below its line (failure_explanation.h);
  // null: nothing.
  FailureExplainer* explainer = nullptr;

  // What tests change; the program keeps the defaults.
  // The division of the processor check at start (null: the processor's).
  double (*divide)(double x, double y) = nullptr;
  // The memory of a diagnostic (null members: pages of the host).
  MemorySource diagnostic_memory{nullptr, nullptr};
  // Called for every frame a traceback keeps, inside the walk.
  void (*walk_hook)(std::size_t frame_index) = nullptr;
};

// Makes the runtime current. Nothing else: the state of the units and of
// the end of the run belongs to their own files.
void install_runtime(const Runtime& runtime);

const Runtime& runtime();
platform::TextWindow& window();
platform::FileSystem& files();
const platform::Environment& environment();

// Whether an environment variable counts as set: its value begins with t, T,
// y or Y, or is a decimal number other than 0. Takes no memory from the
// heap.
bool environment_flag(std::string_view name);

}  // namespace textio
