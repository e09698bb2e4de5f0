// For the tests that hold the host file system and the fake one to the same
// behaviour: a sandbox of either kind, with a folder of its own for host
// paths and a drive d: for names of this system.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/code_page.h"
#include "platform/environment.h"
#include "platform/fake_file_system.h"
#include "platform/host_file_system.h"

namespace platform {

class Sandbox {
 public:
  virtual ~Sandbox() = default;
  virtual FileSystem& files() = 0;
  // The absolute host path of the sandbox's folder; empty when it could not
  // be made.
  virtual std::string root() const = 0;
  // Makes a folder, and the folders on its way, below the sandbox's folder.
  virtual void make_folder(const std::string& relative) = 0;
  // Makes a file of exactly that name (UTF-8; its folder exists) below the
  // sandbox's folder, with these contents.
  virtual void make_file(const std::string& relative, std::string_view contents) = 0;
};

// A temporary host folder, removed at the end; drive d: is its folder "d".
class HostSandbox final : public Sandbox {
 public:
  HostSandbox() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/mapmerge-sandbox-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    std::filesystem::create_directory(root_ + "/d");
    environment_.set(drive_variable('d'), root_ + "/d");
  }
  ~HostSandbox() override {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  FileSystem& files() override { return files_; }
  std::string root() const override { return root_; }
  void make_folder(const std::string& relative) override {
    std::filesystem::create_directories(root_ + "/" + relative);
  }
  void make_file(const std::string& relative, std::string_view contents) override {
    std::ofstream(root_ + "/" + relative, std::ios::binary) << contents;
  }

 private:
  std::string root_;
  FakeEnvironment environment_;
  HostFileSystem files_{environment_};
};

// Files in memory: the folder "/sandbox" and an empty drive d:.
class FakeSandbox final : public Sandbox {
 public:
  FakeSandbox() {
    files_.add_folder("/sandbox");
    files_.add_folder("d:");
  }
  FileSystem& files() override { return files_; }
  std::string root() const override { return "/sandbox"; }
  void make_folder(const std::string& relative) override {
    files_.add_folder("/sandbox/" + relative);
  }
  void make_file(const std::string& relative, std::string_view contents) override {
    // The fake takes names of this system, in code page 932.
    files_.add_file("/sandbox/" + utf8_to_cp932(relative).value(), contents);
  }

 private:
  FakeFileSystem files_;
};

// Writes the whole contents through a handle just opened, and closes it.
inline FileError write_whole(OpenResult opened, std::string_view contents) {
  if (opened.error) return opened.error;
  if (FileError error = opened.file->write(contents)) return error;
  return opened.file->close();
}

// Reads everything through a handle just opened, and closes it; nullopt
// when the open or a read failed.
inline std::optional<std::string> read_whole(OpenResult opened) {
  if (opened.error) return std::nullopt;
  std::string all;
  char buffer[256];
  for (;;) {
    const ReadResult got = opened.file->read(buffer);
    if (got.error) return std::nullopt;
    if (got.count == 0) break;
    all.append(buffer, got.count);
  }
  (void)opened.file->close();
  return all;
}

inline std::unique_ptr<Sandbox> make_sandbox(bool host) {
  if (host) return std::make_unique<HostSandbox>();
  return std::make_unique<FakeSandbox>();
}

// The name of a test parameter that chooses the sandbox.
inline std::string sandbox_kind(bool host) {
  return host ? "Host" : "Fake";
}

}  // namespace platform
