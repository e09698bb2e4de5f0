// How a report line shows a name whose bytes come from outside: a file name
// can hold any byte but "/" and NUL, and printed raw it could move the
// cursor, retitle the terminal, clear the screen or split one report line
// in two.
#pragma once

#include <string>
#include <string_view>

namespace commands {

// The name as UTF-8 text without control characters, from which the bytes
// can be read back:
// - UTF-8 characters that are not control characters stay as they are
//   (Japanese names read as they are);
// - a line feed is "\n", a tab "\t", an escape "\e";
// - every other control character (bytes 0x00-0x1F and 0x7F; U+0080-U+009F
//   as its two bytes) and every byte that is not part of a UTF-8
//   character is "\xNN", two upper-case hex digits;
// - a character that formats text without a glyph of its own (Unicode's
//   category Cf: the bidirectional controls U+202A-U+202E and
//   U+2066-U+2069, which can show a name reversed, zero-width spaces and
//   joiners, the byte order mark, the soft hyphen, ...) is "\u{XXXX}", its
//   code point in upper-case hex ("\u{202E}");
// - a backslash stays as it is ("d:\data\map\"), except where what follows
//   it would read as one of the forms above: then it is "\\".
// So "\\" reads as one backslash, "\n", "\t", "\e" and "\xNN" as their
// bytes, "\u{XXXX}" as the character, and a backslash before anything else
// as itself.
std::string escaped_name(std::string_view bytes);

}  // namespace commands
