// Measurement files for the end-to-end runs of `mapmerge --merge`, and the
// entries of a folder, where a temporary file left behind would show.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "expected_output.h"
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
