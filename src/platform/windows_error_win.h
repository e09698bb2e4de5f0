// Windows system error codes as the file layer's errors. Windows side only.
#pragma once

#include "platform/file_error.h"

namespace platform {

// The kind of a system error code (GetLastError), the code kept for its text.
FileError windows_error(unsigned long code);
// windows_error of GetLastError().
FileError last_windows_error();

}  // namespace platform
