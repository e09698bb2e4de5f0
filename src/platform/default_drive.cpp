#include "platform/default_drive.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace platform {

void make_missing_default_drive(const HostFileSystem& files, const Environment& env, char letter,
                                std::string_view inside) {
  const std::optional<std::string> mapped = env.get(std::string("MAPMERGE_DRIVE_") + letter);
  if (mapped && !mapped->empty()) return;
  const std::optional<std::string> folder = files.drive_folder(letter);
  if (!folder) return;
  const std::filesystem::path drive(*folder);
  std::error_code error;
  // An existing drive folder is the user's: its inside is left as it is.
  if (std::filesystem::exists(drive, error) || error) return;
  std::filesystem::create_directories(drive / inside, error);
}

}  // namespace platform
