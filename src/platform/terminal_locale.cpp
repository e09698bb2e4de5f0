// The terminal's character set from the locale (terminal_charset.h).
#include <langinfo.h>

#include <clocale>

#include "platform/terminal_charset.h"

namespace platform {

std::string locale_terminal_charset(const Environment& env) {
  if (locale_name_gives_utf8(locale_name_for(env, "LC_CTYPE"))) return "UTF-8";
  std::setlocale(LC_CTYPE, "");
  return choose_terminal_charset(nl_langinfo(CODESET));
}

}  // namespace platform
