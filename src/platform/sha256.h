// SHA-256 digests, for the record of a merge: enough to tell later whether
// an input or an output is still the file the merge read or wrote. The
// hashing itself is a library's; this only feeds it and spells the digest.
// The Linux build hashes with Nettle (sha256.cpp), the Windows build with
// the system's BCrypt SHA-256 provider (sha256_win.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace platform {

// The digest of `bytes` as 64 lower-case hex digits, as sha256sum prints it.
std::string sha256_hex(std::string_view bytes);

struct [[nodiscard]] FileDigest {
  FileError error;
  std::uint64_t size = 0;  // bytes read
  std::string sha256;      // 64 lower-case hex digits; empty after an error
};

// Reads the file at a host path (byte for byte, without a lock, as --check
// reads) and gives its size and digest. A folder is access denied, as an
// open of it for reading is.
FileDigest file_sha256(std::string_view path);

// The absolute path of an existing file, its links resolved; empty when it
// cannot be had (the file is gone, a folder on the way cannot be searched).
std::string absolute_path(std::string_view path);

}  // namespace platform
