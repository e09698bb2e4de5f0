// The system's own text for a host error code: on Linux strerror's text of
// an errno in the C locale, on Windows FormatMessageW's of a system error
// code (in the user's language) converted to code page 932. Without the
// heap: the end of a run after a processor exception shows it too.
#pragma once

#include <string_view>

#include "platform/file_error.h"

namespace platform {

// The text, in static storage or composed in `room`; empty when the system
// has none for the code (FileError::text then says "Unknown error CODE").
std::string_view host_error_text(int code, FileError::TextRoom& room);

}  // namespace platform
