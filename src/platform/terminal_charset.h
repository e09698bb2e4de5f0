// The character set a terminal is spoken to in, and the lossy conversions
// between it and code page 932 that a terminal needs: nothing that reaches
// the terminal is a raw control byte, and a byte sequence that does not
// convert is shown as a visible replacement.
#pragma once

#include <string>
#include <string_view>

#include "platform/environment.h"

namespace platform {

// The character set to use, given the locale's codeset name
// (nl_langinfo(CODESET)): that set when iconv knows it and it is more than
// plain ASCII, otherwise UTF-8. UTF-8 in any spelling comes back as "UTF-8".
std::string choose_terminal_charset(const char* codeset);

// True when a locale of this name has UTF-8 or plain ASCII as its codeset,
// installed or not: "", "C", "POSIX", or a name whose codeset part (after
// the '.', before any '@') is UTF-8 in any spelling. For these the terminal
// charset is UTF-8 without loading the locale.
bool locale_name_gives_utf8(std::string_view locale_name);

// choose_terminal_charset for the codeset of the locale `env` names for
// LC_CTYPE. Only a locale that may have another codeset is loaded
// (setlocale(LC_CTYPE, ""), which reads the process's own environment: pass
// that one; call it before other threads start): loading one costs a short
// run as much as the rest of its start-up.
std::string locale_terminal_charset(const Environment& env);

class TerminalCharset {
 public:
  // `charset` as choose_terminal_charset returns it.
  explicit TerminalCharset(std::string charset);

  // The character set in use, e.g. "UTF-8".
  const std::string& name() const { return name_; }

  // Code page 932 text as the terminal shows it. A NUL, an ESC or any other
  // control byte but TAB, and a sequence that does not convert, become the
  // replacement character (U+FFFD, or "?" on a terminal that is not UTF-8).
  std::string from_cp932(std::string_view cp932) const;

  // UTF-8 text as the terminal shows it; a character the terminal's set
  // lacks becomes "?". Control bytes pass unchanged: the text is the
  // program's own.
  std::string from_utf8(std::string_view utf8) const;

  // A typed line in code page 932; a character that code page lacks becomes
  // "?".
  std::string to_cp932(std::string_view bytes) const;

 private:
  std::string name_;
  bool utf8_;
};

}  // namespace platform
