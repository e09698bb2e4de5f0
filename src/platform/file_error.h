// Errors of the file layer: one small enum that hides the host's error codes.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

enum class FileErrorKind {
  none,
  file_not_found,
  path_not_found,
  too_many_open_files,
  access_denied,
  write_protected,
  invalid_drive,
  file_exists,
  invalid_name,
  sharing_violation,
  disk_full,
  other,
};

struct [[nodiscard]] FileError {
  FileErrorKind kind = FileErrorKind::none;
  // The host's code behind the error (errno on Linux, the system error
  // code on Windows); 0 when the layer made the error up itself (a sharing
  // violation, an invalid name).
  int host_errno = 0;
  // A sentence the layer composed for this one error, naming what it is
  // about; null when the kind's own sentence or the host's text says it.
  std::shared_ptr<const std::string> own_text = nullptr;

  explicit operator bool() const { return kind != FileErrorKind::none; }

  // The system's text for the error: strerror of the errno in the C
  // locale, or the layer's own sentence for an error it made up. ASCII, but
  // for the names an own text quotes, which are in code page 932.
  std::string text() const;

  // Room for a text composed for the error: one the C library has no text
  // for ("Unknown error 4321"), or the Windows system's text.
  struct TextRoom {
    char bytes[512];
  };
  // The same text without the heap (the end of a run after a processor
  // exception shows it too): a text of the C library or of this layer, or
  // one composed in `room`.
  std::string_view text(TextRoom& room) const;

  // Maps a host errno to its kind.
  static FileError from_errno(int error_number);
  static FileError made_up(FileErrorKind kind) { return FileError{kind, 0}; }
  // A name that several entries of a folder match without regard to case,
  // none of them exactly: nothing is guessed. A sharing violation whose text
  // names the entries (code page 932), in the order given.
  static FileError case_variants(std::span<const std::string> names);
};

}  // namespace platform
