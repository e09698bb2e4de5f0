/*
 * Wraps an owned Windows handle as a File: reads and writes go through ReadFile and WriteFile at
 * most 0x40000000 bytes at a time, and a write that fails part way into a disk file is cut back to
 * where it began. The disk-file kind and the identity are taken once, at construction; close gives
 * the handle up so that the destructor does not close it again.
 */
#include "platform/host_file_win.h"

#include <windows.h>

#include "platform/windows_error_win.h"

namespace platform {
namespace {

class WindowsFile final : public File {
 public:
  explicit WindowsFile(HANDLE handle)
      : handle_(handle),
        disk_file_(::GetFileType(handle) == FILE_TYPE_DISK),
        identity_(identity_of_handle(handle)) {}
  ~WindowsFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  WindowsFile(const WindowsFile&) = delete;
  WindowsFile& operator=(const WindowsFile&) = delete;

  ReadResult read(std::span<char> into) override {
    DWORD count = 0;
    // A request above 0x40000000 bytes reads at most that much, so the caller sees a short read.
    const DWORD size = into.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(into.size());
    if (!::ReadFile(handle_, into.data(), size, &count, nullptr)) {
      // The writer of a pipe closed its end: that is the pipe's end.
      const DWORD error = ::GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return ReadResult{0, {}};
      return ReadResult{0, windows_error(error)};
    }
    return ReadResult{count, FileError{}};
  }

  FileError write(std::string_view bytes) override {
    const std::size_t size = bytes.size();
    while (!bytes.empty()) {
      const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
      DWORD count = 0;
      if (!::WriteFile(handle_, bytes.data(), chunk, &count, nullptr)) {
        return cut_back(last_windows_error(), size - bytes.size());
      }
      // A write that takes nothing would loop for ever; it counts as a write fault.
      if (count == 0) return cut_back(windows_error(ERROR_WRITE_FAULT), size - bytes.size());
      bytes.remove_prefix(count);
    }
    return FileError{};
  }

  FileError truncate_here() override {
    if (!::SetEndOfFile(handle_)) return last_windows_error();
    return FileError{};
  }

  bool is_disk_file() const override { return disk_file_; }
  FileIdentity identity() const override { return identity_; }

  FileError close() override {
    const HANDLE handle = handle_;
    // Given up before CloseHandle, so that the destructor never closes it again, even when closing
    // fails.
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) return last_windows_error();
    return FileError{};
  }

 private:
  // A write that failed leaves no part of itself in a disk file.
  FileError cut_back(FileError error, std::size_t written) {
    if (written == 0 || !disk_file_) return error;
    LARGE_INTEGER back;
    // Moves back from the current position by the bytes this call had taken (800 back when 800
    // were written) and ends the file there.
    back.QuadPart = -static_cast<LONGLONG>(written);
    if (::SetFilePointerEx(handle_, back, nullptr, FILE_CURRENT)) ::SetEndOfFile(handle_);
    return error;
  }

  HANDLE handle_;
  bool disk_file_;
  FileIdentity identity_;
};

}  // namespace

FileIdentity identity_of_handle(void* handle) {
  BY_HANDLE_FILE_INFORMATION information;
  // Volume serial number and the file index as high << 32 | low; an empty identity when the
  // information cannot be read.
  if (!::GetFileInformationByHandle(handle, &information)) return FileIdentity{};
  return FileIdentity{
      information.dwVolumeSerialNumber,
      (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

std::unique_ptr<File> make_windows_file(void* handle) {
  return std::make_unique<WindowsFile>(handle);
}

}  // namespace platform
