// SHA-256 digests on Windows: the hashing is the system's own (BCrypt's
// SHA-256 provider), the file read with the share modes of --check, so that
// taking a digest never makes another program's open fail.
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/sha256.h"
#include "platform/wide_text_win.h"
#include "platform/windows_error_win.h"

namespace platform {
namespace {

// The SHA-256 digest length in bytes, and exactly what BCryptFinishHash is asked to write.
constexpr std::size_t digest_size = 32;

class Hasher {
 public:
  // If either the provider or the hash object fails to open, hash_ is left null, and add() and
  // hex() check it before each call.
  Hasher() {
    if (BCRYPT_SUCCESS(
            ::BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
      if (!BCRYPT_SUCCESS(::BCryptCreateHash(algorithm_, &hash_, nullptr, 0, nullptr, 0, 0))) {
        hash_ = nullptr;
      }
    }
  }
  // The hash object is destroyed before the provider it was made from is closed.
  ~Hasher() {
    if (hash_ != nullptr) ::BCryptDestroyHash(hash_);
    if (algorithm_ != nullptr) ::BCryptCloseAlgorithmProvider(algorithm_, 0);
  }
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;

  void add(const void* bytes, std::size_t size) {
    const auto* data = static_cast<const unsigned char*>(bytes);
    while (size > 0 && hash_ != nullptr) {
      // ULONG is 32 bits while size_t can be wider, so the data goes in pieces of at most 2^30
      // bytes: 3 GiB and 5 bytes make three full pieces and one of 5.
      const ULONG chunk = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
      ::BCryptHashData(hash_, const_cast<PUCHAR>(data), chunk, 0);
      data += chunk;
      size -= chunk;
    }
  }

  std::string hex() {
    std::array<std::uint8_t, digest_size> digest{};
    if (hash_ != nullptr) ::BCryptFinishHash(hash_, digest.data(), digest.size(), 0);
    return hex_digits(digest);
  }

 private:
  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
};

class Handle {
 public:
  // CreateFileW marks its failure with INVALID_HANDLE_VALUE, not null, so that is the value this
  // destructor does not close.
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

FileDigest failed(FileError error) {
  FileDigest digest;
  digest.error = error;
  return digest;
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  Hasher hasher;
  hasher.add(bytes.data(), bytes.size());
  return hasher.hex();
}

FileDigest file_sha256(std::string_view path) {
  // Without backup semantics a folder cannot be opened: access denied.
  const Handle file(::CreateFileW(widen_utf8(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // The error is read at once, before any other call can replace the thread's last error.
  if (file.get() == INVALID_HANDLE_VALUE) return failed(last_windows_error());
  Hasher hasher;
  FileDigest digest;
  std::array<char, 1 << 16> buffer{};
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      const DWORD error = ::GetLastError();
      // Both errors are taken as the end of the data, as a read of 0 bytes is, and the digest of
      // what was read is kept.
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
      return failed(windows_error(error));
    }
    if (got == 0) break;
    hasher.add(buffer.data(), got);
    digest.size += got;
  }
  digest.sha256 = hasher.hex();
  return digest;
}

// Access 0 asks for no read rights, and backup semantics lets a folder be opened too.
std::string absolute_path(std::string_view path) {
  // The final path of the file opened, links resolved, as the system
  // spells it; the "\\?\" prefix it adds is dropped.
  const Handle file(::CreateFileW(widen_utf8(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return {};
  // The buffer starts at MAX_PATH. When it is too small, the call returns the size it needs,
  // terminator included, so the loop grows the buffer and asks again. A call that succeeds returns
  // the length without the terminator, which is less than the buffer's size. For a 300-character
  // path the first call gives 301 and the second gives 300.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()), 0);
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length);
  }
  // "\\?\UNC\server\share" becomes "\\server\share".
  if (name.starts_with(L"\\\\?\\UNC\\")) {
    name = L"\\\\" + name.substr(8);
  } else if (name.starts_with(L"\\\\?\\")) {
    // "\\?\C:\a" becomes "C:\a".
    name = name.substr(4);
  }
  return narrow_utf8(name);
}

}  // namespace platform
