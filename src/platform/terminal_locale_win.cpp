// The console's character set on Windows (terminal_charset.h): UTF-8 when
// the console's output code page is, else the ANSI code page, in which
// redirected output is written too.
#include <windows.h>

#include "platform/terminal_charset.h"

namespace platform {

std::string locale_terminal_charset(const Environment&) {
  if (::GetConsoleOutputCP() == CP_UTF8) return "UTF-8";
  return choose_terminal_charset(("CP" + std::to_string(::GetACP())).c_str());
}

}  // namespace platform
