// The character set a terminal is spoken to in, and the lossy conversions
// between it and code page 932 that a terminal needs: nothing that reaches
// the terminal is a raw control byte, and a byte sequence that does not
// convert is shown as a visible replacement.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "platform/code_page.h"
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
  // `charset` as choose_terminal_charset returns it. Opens the converters
  // between it and code page 932 once, so that converting takes no memory
  // from the heap.
  explicit TerminalCharset(std::string charset);
  TerminalCharset(const TerminalCharset&) = delete;
  TerminalCharset& operator=(const TerminalCharset&) = delete;

  // The character set in use, e.g. "UTF-8".
  const std::string& name() const { return name_; }

  // Code page 932 text as the terminal shows it, in pieces to `out`. A NUL,
  // an ESC or any other control byte but TAB, and a sequence that does not
  // convert, become the replacement character (U+FFFD, or "?" on a terminal
  // that is not UTF-8). No memory from the heap.
  void show_cp932(std::string_view cp932, TextSink& out) const;

  // A typed line in code page 932, in pieces to `out`; a character that
  // code page lacks becomes "?". No memory from the heap.
  void typed_to_cp932(std::string_view bytes, TextSink& out) const;

  // A typed line that comes in parts, converted as typed_to_cp932 converts
  // the whole line: a character cut between two parts is joined again. No
  // memory from the heap.
  class TypedLine {
   public:
    TypedLine(const TerminalCharset& charset, TextSink& cp932_out)
        : charset_(charset), out_(cp932_out) {}
    void add(std::string_view bytes);
    // Converts what was held back; a character still cut off becomes "?".
    void finish();

   private:
    void convert(std::string_view bytes, bool last);

    const TerminalCharset& charset_;
    TextSink& out_;
    char held_[8] = {};
    std::size_t held_size_ = 0;
  };

  // The same as strings.
  std::string from_cp932(std::string_view cp932) const;
  std::string to_cp932(std::string_view bytes) const;

  // UTF-8 text as the terminal shows it; a character the terminal's set
  // lacks becomes "?". Control bytes pass unchanged: the text is the
  // program's own.
  std::string from_utf8(std::string_view utf8) const;

 private:
  std::string name_;
  bool utf8_;
  // Code page 932 to UTF-8, and UTF-8 to code page 932; between UTF-8 and
  // the terminal's set when that is another one.
  LossyConverter cp932_to_utf8_;
  LossyConverter utf8_to_cp932_;
  LossyConverter utf8_to_terminal_;
  LossyConverter terminal_to_utf8_;
  // A converter does one conversion at a time; lines may be shown from
  // two threads. Recursive: a typed line's echo is shown while it is
  // converted.
  mutable std::recursive_mutex converting_;
};

}  // namespace platform
