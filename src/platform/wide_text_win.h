// Text between the program's byte strings and the wide strings of the
// Windows API: UTF-8 for host paths and the environment (as on Linux, where
// they are the host's bytes), code page 932 for names typed in the dialog.
// Windows side only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 to UTF-16; a sequence that is not UTF-8 becomes U+FFFD.
std::wstring widen_utf8(std::string_view utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string narrow_utf8(std::wstring_view wide);
// Code page 932 to UTF-16, strictly: nullopt when a sequence is not code
// page 932 (a double-byte character cut in two, an unassigned code).
std::optional<std::wstring> widen_cp932(std::string_view cp932);
// UTF-16 to code page 932; a character it lacks becomes "?". Writes into
// `out` (of `room` bytes) without the heap and returns the bytes written.
std::size_t narrow_cp932(std::wstring_view wide, char* out, std::size_t room);

}  // namespace platform
