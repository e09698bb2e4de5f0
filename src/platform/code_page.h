// Strict conversions between code page 932 (Shift_JIS) and UTF-8, for file
// names. The terminal's lossy conversions live with the terminal window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// nullopt when some byte sequence is not code page 932 (a double-byte
// character cut in two, an unassigned code).
std::optional<std::string> cp932_to_utf8(std::string_view text);

// nullopt when the text is not UTF-8 or holds a character code page 932 lacks.
std::optional<std::string> utf8_to_cp932(std::string_view text);

// Converts between any two character sets iconv knows. A sequence that
// cannot be read, and a character the target set lacks, become
// `replacement` (already in the target set). NUL bytes of the input convert
// like any other character.
// Returns nullopt only when iconv does not know one of the sets.
std::optional<std::string> convert_lossy(std::string_view text, const char* from, const char* to,
                                         std::string_view replacement);

}  // namespace platform
