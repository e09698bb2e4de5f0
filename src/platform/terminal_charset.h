// The character set a terminal is spoken to in, and the lossy conversions
// between it and code page 932 that a terminal needs: nothing that reaches
// the terminal is a raw control byte, and a byte sequence that does not
// convert is shown as a visible replacement.
#pragma once

#include <optional>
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

// A character typed on the terminal, in the terminal's set.
struct TypedCharacter {
  // Bytes of the character; 0 when the bytes end inside it.
  std::size_t length = 0;
  // Columns the terminal shows it in.
  std::size_t columns = 1;
  // False for bytes that are no character of the set and for control
  // characters: the replacement is shown instead, in one column.
  bool shown = true;
};

// Not for use by several threads at once: the showing side (show_cp932,
// from_utf8) and the reading side (typed_to_cp932, TypedLine,
// first_character) each have converters of their own, and each side may be
// used by one thread at a time (the terminal window shows under its output
// lock and reads on one thread). Taking no lock of its own, it cannot be
// left locked by a processor exception in a conversion.
class TerminalCharset {
 public:
  // `charset` as choose_terminal_charset returns it. The converters between
  // it and code page 932 are opened once: at once with `open_now`, else on
  // their first use (text that is all ASCII needs none between code page
  // 932 and UTF-8), so that a run that shows only ASCII does not load them.
  // Converting takes no memory from the heap once they are open. After a
  // processor exception (fault_recorded) one that is not open yet is not
  // opened, since opening takes memory: printable ASCII is kept and every
  // other byte shown as the replacement.
  explicit TerminalCharset(std::string charset, bool open_now = false);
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

  // The character at the start of typed bytes (not empty), as the reading
  // side takes it. No memory from the heap once its converter is open.
  TypedCharacter first_character(std::string_view bytes) const;

  // What is shown for a character that cannot be shown: U+FFFD on a UTF-8
  // terminal, "?" on another.
  std::string_view replacement() const;

  // typed_to_cp932 as a string.
  std::string to_cp932(std::string_view bytes) const;

  // UTF-8 text as the terminal shows it; a character the terminal's set
  // lacks becomes "?". Control bytes pass unchanged: the text is the
  // program's own.
  std::string from_utf8(std::string_view utf8) const;

 private:
  // A converter, opened on its first use.
  class Converter {
   public:
    Converter(const char* from, const char* to, std::string_view replacement);
    // Converts, or keeps printable ASCII when iconv does not know the sets or
    // the converter may not be opened now.
    void convert(std::string_view text, TextSink& out) const;
    // As LossyConverter::convert_part; null when it cannot be had.
    const LossyConverter* get() const;

   private:
    const char* from_;
    const char* to_;
    std::string_view replacement_;
    // Between code page 932 and UTF-8 an ASCII byte is the same character:
    // ASCII text needs no converter.
    bool ascii_as_it_is_;
    mutable std::optional<LossyConverter> opened_;
  };
  // Hands converted text on through a second converter.
  class Through;

  std::string name_;
  bool utf8_;
  // Code page 932 to UTF-8, and UTF-8 to code page 932; between UTF-8 and
  // the terminal's set when that is another one.
  Converter cp932_to_utf8_;
  Converter utf8_to_cp932_;
  Converter utf8_to_terminal_;
  Converter terminal_to_utf8_;
};

}  // namespace platform
