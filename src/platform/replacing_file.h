// A file written whole or not at all: its bytes go to a temporary file in
// the same folder (.NAME.mapmerge-XXXXXX), which is flushed to the disk and
// renamed over NAME only when complete. On a failure, and on SIGINT, SIGTERM
// or SIGHUP meanwhile, the temporary file is removed and NAME stays as it
// was. One at a time in a process: the signal handler knows one name.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace platform {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  // Removes the temporary file unless it was put in place.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file beside `path`, a host path used byte for
  // byte. The file gets the permissions of a new file (0666 less the umask).
  FileError create(const std::string& path);

  // Appends the bytes.
  FileError write(std::string_view bytes);

  // Flushes the file to the disk, closes it and renames it over the path;
  // then flushes the folder, so that the new name outlasts a crash.
  FileError commit();

  // The temporary file's name while there is one.
  const std::string& temporary_path() const { return temporary_; }

 private:
  void discard();

  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace platform
