// What the command-line front ends write for people to read: --help,
// --version, usage errors and the reports of --check, --merge and --plot.
// The program composes it in UTF-8 and it is written in the character set
// of the user's locale (LC_CTYPE), so that a Shift_JIS or EUC-JP terminal
// reads it as a UTF-8 one does. What the commands write for programs (a
// merged file or CSV, a record's JSON, a picture) are bytes that never pass
// here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/code_page.h"
#include "platform/environment.h"

namespace platform {

// How text for people shows what it does not show as it is: a character as
// "\u{XXXX}", its code point in upper-case hex ("\u{202E}"), a byte as
// "\xNN", two upper-case hex digits. Escaped names use the same forms.
void append_code_point_escape(char32_t code_point, std::string& out);
void append_byte_escape(unsigned char byte, std::string& out);

// UTF-8 text in a character set. Nothing is dropped or guessed: a
// character the set lacks becomes its code point's escape ("①" in EUC-JP
// is "\u{2460}"), a byte that is no part of a UTF-8 character its byte's.
// Control characters (the line ends) pass as they are: the text is the
// program's own, its names already escaped.
class HumanTextCharset {
 public:
  // `charset` as choose_terminal_charset (terminal_charset.h) gives it; in
  // UTF-8 (or a set iconv does not know) the text stays byte for byte as
  // it is. The converter is opened on the first character that is not
  // ASCII, so that a run that writes only ASCII, or nothing, does not load
  // it.
  explicit HumanTextCharset(std::string charset) : charset_(std::move(charset)) {}
  HumanTextCharset(const HumanTextCharset&) = delete;
  HumanTextCharset& operator=(const HumanTextCharset&) = delete;

  std::string convert(std::string_view utf8) const;

 private:
  // The converter into the set; null when the text stays as it is.
  const LossyConverter* converter() const;

  std::string charset_;
  mutable std::optional<LossyConverter> converter_;
};

// Takes the character set of the locale that `env` names for LC_CTYPE
// (locale_terminal_charset) for the text the process writes for people;
// once, at start, before other threads run. Until then it is UTF-8.
void start_human_text(const Environment& env);

// The text in that set, as HumanTextCharset::convert gives it. One thread
// at a time.
std::string human_text(std::string_view utf8);

enum class StandardStream { output, error };

// Writes UTF-8 text for people to standard output or standard error, in
// that set, and flushes it: true when all of it was taken (else errno says
// why).
bool write_human_text(StandardStream stream, std::string_view utf8);

}  // namespace platform
