// For tests on the host's files: a temporary folder of the test's own, made
// the same way on Linux and on Windows, removed with all it holds at the end.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

class TestFolder {
 public:
  // A new folder "mapmerge-TAG-NUMBER" in the system's temporary folder;
  // path() is empty when none could be made.
  explicit TestFolder(std::string_view tag) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) return;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate =
          temporary / ("mapmerge-" + std::string(tag) + "-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate, error)) {
        path_ = candidate;
        return;
      }
    }
  }
  ~TestFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // The host path of `name` (UTF-8) in the folder, as the platform layer
  // takes host paths: the system's bytes on Linux, UTF-8 on Windows.
  std::string host_path(std::string_view name = {}) const {
    const std::u8string utf8_name(reinterpret_cast<const char8_t*>(name.data()), name.size());
    const std::u8string bytes = (name.empty() ? path_ : path_ / utf8_name).u8string();
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace platform
