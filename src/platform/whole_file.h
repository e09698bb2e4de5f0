// Reading a small file whole, by its host path: the record of a merge that
// `--check --record=FILE` compares with the disk. "-" is standard input.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace platform {

struct [[nodiscard]] WholeFile {
  FileError error;
  std::string bytes;
};

// The bytes of the file, read without a lock. A folder is access denied.
WholeFile read_whole_file(std::string_view path);

}  // namespace platform
