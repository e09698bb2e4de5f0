// Writing a command's whole output on Windows: a temporary file in the
// output's folder, FlushFileBuffers, then MoveFileExW with
// MOVEFILE_WRITE_THROUGH, and MOVEFILE_REPLACE_EXISTING only when replacing
// is allowed. Meanwhile an existing output is held open for writing with
// the share modes of a read-write open (others may read, and the rename
// may delete it), so that an output in use elsewhere is a sharing violation
// and one with the read-only attribute access denied.
#include <windows.h>

#include <sys/stat.h>

#include <string>

#include "platform/human_text.h"
#include "platform/messages.h"
#include "platform/output_file.h"
#include "platform/removal_on_signal.h"
#include "platform/wide_text_win.h"
#include "platform/windows_error_win.h"

namespace platform {
namespace {

constexpr std::wstring_view temporary_suffix = L".mapmerge-";

OutputResult failed(OutputStep step, DWORD code) {
  return OutputResult{windows_error(code), step};
}

FileError write_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return last_windows_error();
    bytes.remove_prefix(written);
  }
  return FileError{};
}

class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  FileError close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) ? FileError{} : last_windows_error();
  }

 private:
  HANDLE handle_;
};

// The temporary's name: ".NAME.mapmerge-" and six hexadecimal digits, in
// the target's folder.
std::wstring temporary_name(const std::wstring& target, unsigned attempt) {
  const std::size_t slash = target.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
  const std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
  const unsigned value =
      (::GetCurrentProcessId() * 2654435761u + ::GetTickCount() + attempt * 40503u) & 0xFFFFFF;
  wchar_t digits[8];
  for (int i = 5; i >= 0; --i) digits[5 - i] = L"0123456789abcdef"[(value >> (4 * i)) & 0xF];
  digits[6] = L'\0';
  return folder + L"." + name + std::wstring(temporary_suffix) + digits;
}

OutputResult write_through_temporary(const std::wstring& target, std::string_view bytes,
                                     Replacing replacing, std::string_view interruption_note) {
  const std::string note = human_text(interruption_note);
  std::wstring temporary;
  HANDLE made = INVALID_HANDLE_VALUE;
  {
    InterruptionsHeld held;
    for (unsigned attempt = 0; attempt < 100 && made == INVALID_HANDLE_VALUE; ++attempt) {
      temporary = temporary_name(target, attempt);
      made = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (made == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (made == INVALID_HANDLE_VALUE) return failed(OutputStep::making_temporary, ::GetLastError());
    if (!arm_removal_on_interruption(narrow_utf8(temporary), note)) {
      ::CloseHandle(made);
      ::DeleteFileW(temporary.c_str());
      return failed(OutputStep::making_temporary, ERROR_FILENAME_EXCED_RANGE);
    }
  }
  Handle file(made);
  auto removed = [&temporary, &file](OutputResult result) {
    (void)file.close();
    InterruptionsHeld held;
    ::DeleteFileW(temporary.c_str());
    disarm_removal_on_interruption();
    return result;
  };
  if (FileError error = write_all(file.get(), bytes)) return removed({error, OutputStep::writing});
  if (!::FlushFileBuffers(file.get())) {
    return removed({last_windows_error(), OutputStep::flushing});
  }
  if (FileError error = file.close()) return removed({error, OutputStep::flushing});
  InterruptionsHeld held;
  const DWORD flags =
      MOVEFILE_WRITE_THROUGH | (replacing == Replacing::allowed ? MOVEFILE_REPLACE_EXISTING : 0);
  const bool moved = ::MoveFileExW(temporary.c_str(), target.c_str(), flags);
  const DWORD error = ::GetLastError();
  if (!moved) ::DeleteFileW(temporary.c_str());
  disarm_removal_on_interruption();
  return moved ? OutputResult{} : failed(OutputStep::renaming, error);
}

// A device (NUL, CON) or a pipe is written straight.
OutputResult write_stream(HANDLE handle, std::string_view bytes) {
  Handle stream(handle);
  if (FileError written = write_all(stream.get(), bytes)) return {written, OutputStep::writing};
  if (FileError closed = stream.close()) return {closed, OutputStep::writing};
  return OutputResult{};
}

}  // namespace

std::string step_text(OutputStep step) {
  switch (step) {
    case OutputStep::none:
      break;
    case OutputStep::refusing_block_device:
      return tr("a block device is never an output");
    case OutputStep::opening:
      return tr("opening");
    case OutputStep::making_temporary:
      return tr("making the temporary file");
    case OutputStep::writing:
      return tr("writing");
    case OutputStep::flushing:
      return tr("flushing to the disk");
    case OutputStep::renaming:
      return tr("renaming into place");
  }
  return "";
}

std::string failure_text(const OutputResult& result) {
  if (result.step == OutputStep::refusing_block_device) return step_text(result.step);
  return step_text(result.step) + ": " + result.error.text();
}

// Windows has no block devices a path names as files do, nor links in the
// mode bits: a mode is a folder, a disk file, or a device or pipe.
OutputKind output_kind_of_mode(mode_t mode) {
  if ((mode & S_IFMT) == S_IFDIR) return OutputKind::folder;
  if ((mode & S_IFMT) == S_IFREG) return OutputKind::replaced;
  return OutputKind::stream;
}

// A symbolic link or a junction (a reparse point) is an existing output,
// like a disk file: it is replaced itself, never written through.
OutputKind output_kind(std::string_view path) {
  const DWORD attributes = ::GetFileAttributesW(widen_utf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return OutputKind::nothing;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return OutputKind::replaced;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return OutputKind::folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return OutputKind::stream;
  return OutputKind::replaced;
}

OutputResult write_whole_output(std::string_view path, std::string_view bytes, Replacing replacing,
                                std::string_view interruption_note) {
  if (path.find('\0') != std::string_view::npos) {
    return {FileError::made_up(FileErrorKind::invalid_name), OutputStep::opening};
  }
  if (path.empty() || path.back() == '/' || path.back() == '\\') {
    return failed(OutputStep::opening, ERROR_ACCESS_DENIED);
  }
  const std::wstring target = widen_utf8(path);
  // A link is replaced by a new file; the file it names is not even opened.
  if (const DWORD attributes = ::GetFileAttributesW(target.c_str());
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (replacing == Replacing::refused) return failed(OutputStep::opening, ERROR_FILE_EXISTS);
    return write_through_temporary(target, bytes, replacing, interruption_note);
  }
  // The read-only attribute refuses writing to everyone, administrators
  // too (asked for here as well, since Wine run by root lets root write).
  if (const DWORD attributes = ::GetFileAttributesW(target.c_str());
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return failed(OutputStep::opening, ERROR_ACCESS_DENIED);
  }
  // What is there now, held as a read-write open holds it.
  const HANDLE existing = ::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      return write_through_temporary(target, bytes, replacing, interruption_note);
    }
    // A folder, whatever the system calls it, is no output.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return failed(OutputStep::opening, ERROR_ACCESS_DENIED);
    }
    if (error == ERROR_PATH_NOT_FOUND) {
      return write_through_temporary(target, bytes, replacing, interruption_note);
    }
    return failed(OutputStep::opening, error);
  }
  if (::GetFileType(existing) != FILE_TYPE_DISK) return write_stream(existing, bytes);
  const Handle held_output(existing);
  if (replacing == Replacing::refused) return failed(OutputStep::opening, ERROR_FILE_EXISTS);
  return write_through_temporary(target, bytes, replacing, interruption_note);
}

OutputResult write_standard_output(std::string_view bytes) {
  if (FileError error = write_all(::GetStdHandle(STD_OUTPUT_HANDLE), bytes)) {
    return {error, OutputStep::writing};
  }
  return OutputResult{};
}

}  // namespace platform
