// Measurement files for the end-to-end runs of `mapmerge --merge`, and the
// entries of a folder, where a temporary file left behind would show.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "expected_output.h"
#include "platform/sanitizers.h"
#include "scripted_run.h"

namespace e2e {

// Writes `count` files of `records` records each (merged layout, records
// from seeds that differ per file) into `folder` as m1.txt, m2.txt, ...
// and returns their paths.
inline std::vector<std::string> write_inputs(const std::filesystem::path& folder, int count,
                                             int records) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths;
  for (int m = 1; m <= count; ++m) {
    paths.push_back((folder / ("m" + std::to_string(m) + ".txt")).string());
    ScriptedRun::write_file(paths.back(), merged_layout(sample_records(records, 1000 * m)));
  }
  return paths;
}

// A measurement file of one record whose tenth channel value is `tenth`
// ("1O" is a value that does not read as a number).
inline std::string one_record(const std::string& tenth) {
  std::string text = "1\r\n0\r\n";
  for (int channel = 1; channel <= 64; ++channel) {
    text += channel == 10 ? tenth : std::to_string(channel);
    text += channel % 8 == 0 ? "\r\n" : " ";
  }
  return text;
}

// The test library beside the program that holds a run in the middle of
// writing its temporary file (tests/write_pause).
inline std::string write_pause_library() {
  return (std::filesystem::path(std::getenv("MAPMERGE_BINARY")).parent_path() / "libwrite_pause.so")
      .string();
}

// Starts a run with the test library holding it in the middle of writing
// its temporary file, and waits for it to get there (`marker` is made then),
// as long as a run may take at most. Returns the run's pid.
inline int start_held_run(const ScriptedRun& run, RunOptions options,
                          const std::filesystem::path& marker) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.environment.push_back("LD_PRELOAD=" + write_pause_library());
  options.environment.push_back("WRITE_PAUSE_MARKER=" + marker.string());
  // The test library is loaded before a sanitizer's runtime.
  options.environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                                ":verify_asan_link_order=0");
  const int pid = run.start(options);
  for (int i = 0; i < 2000 && !std::filesystem::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pid;
}

// Why a signal cannot be counted on to end a run the test library holds,
// or nullptr when it can. A ThreadSanitizer build runs a signal's handler
// at once only inside a call it knows to block; a signal it takes anywhere
// else waits for the thread's next call it watches, and the held write makes
// none: about one run in 300 then waited for good. --merge runs on one
// thread, so that sanitizer has nothing to find there.
inline const char* held_run_signal_caveat() {
#if defined(MAPMERGE_THREAD_SANITIZER)
  return "under ThreadSanitizer a signal may wait for good in the held write";
#else
  return nullptr;
#endif
}

inline std::set<std::string> folder_entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The arguments of a merge of `inputs` into `output`, after `options`.
inline std::vector<std::string> merge_arguments(const std::string& output,
                                                const std::vector<std::string>& inputs,
                                                std::vector<std::string> options = {}) {
  std::vector<std::string> arguments = {"--merge"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("-o");
  arguments.push_back(output);
  arguments.insert(arguments.end(), inputs.begin(), inputs.end());
  return arguments;
}

}  // namespace e2e
