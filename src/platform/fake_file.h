// One file of the fake file system: its contents and state, shared by the
// file system's tree of names and every handle open on it, and the handle
// itself, which reads, writes and closes as a host file does (a pipe in
// pieces, a read size, failures injected by the test).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace platform {

// The operations of a file that a test can make fail once.
enum class FakeFileOperation { open, read, write, truncate, close };

struct FakeFileData {
  std::string bytes;
  bool read_only = false;
  FileIdentity identity;
  int read_write_opens = 0;
  int read_only_opens = 0;
  std::size_t read_size = 0;  // 0: no limit
  bool pipe = false;
  std::vector<std::size_t> piece_ends;  // of a pipe: where each piece ends
  std::map<FakeFileOperation, FileError> failures;

  // The injected failure of `operation`, used up by asking.
  FileError take_failure(FakeFileOperation operation) {
    auto it = failures.find(operation);
    if (it == failures.end()) return FileError{};
    FileError error = it->second;
    failures.erase(it);
    return error;
  }
};

// A handle on the file, open with `access`.
std::unique_ptr<File> open_fake_file(std::shared_ptr<FakeFileData> data, Access access);

}  // namespace platform
