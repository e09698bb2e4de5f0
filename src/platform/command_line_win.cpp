// The command line on Windows. The C runtime hands main its arguments in the
// ANSI code page, where a file name with a character that code page lacks
// would arrive as "?". The program takes the names of its command line as
// host paths, which on Linux are the host's bytes and here are UTF-8 (the
// file layer opens them through the wide API): so before main runs, the
// arguments are replaced by the wide command line's, in UTF-8. MinGW's
// start-up reads the arguments in an initializer of the runtime's table
// (.CRT$XCAA) and copies them for main only after the whole table has run:
// this routine's entry in the table (.CRT$XCU) comes between.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdlib>
#include <cstring>

#include "platform/wide_text_win.h"

namespace platform {
namespace {

void take_wide_command_line() {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return;
  for (int i = 0; i < count && i < __argc; ++i) {
    // Kept for the whole run, as the runtime's own strings are.
    const std::string utf8 = narrow_utf8(wide[i]);
    char* copy = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (copy == nullptr) break;
    std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    __argv[i] = copy;
  }
  ::LocalFree(wide);
}

[[gnu::section(".CRT$XCU"), gnu::used]] void (*const wide_command_line)() = take_wide_command_line;

}  // namespace
}  // namespace platform
