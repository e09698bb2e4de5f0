// How a message box looks and how it is answered, the same for every text
// window: the terminal draws these lines, and the fake window in tests takes
// answers by the same rule.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_window.h"

namespace platform {

// Terminal columns that code page 932 text takes: one for an ASCII byte or a
// half-width katakana, two for a double-byte character.
std::size_t display_width(std::string_view cp932);

// The text cut into pieces of at most `columns` columns each (at least one
// character per piece), only between characters: a double-byte character is
// never split. Empty text gives one empty piece.
std::vector<std::string_view> wrap_to_width(std::string_view cp932, std::size_t columns);

// The framed block of a box, one code page 932 line per entry, without line
// ends: the caption in the top border, the word for the icon, the text line
// by line ("\n" or "\r\n" between lines), the buttons, the bottom border.
// The frame is as wide as its widest line (at least 48 columns) but never
// wider than `columns`; longer lines go on inside the frame.
std::vector<std::string> draw_message_box(std::string_view caption, BoxIcon icon,
                                          std::string_view text, std::string_view buttons,
                                          std::size_t columns);

enum class YesNoAnswer { yes, no, unclear };

// A typed answer to a Yes/No box: "y" or "yes" in any case is Yes; "n", "no"
// or nothing is No (the default); blanks, tabs and CRs around it do not
// count. Anything else is unclear, and the box asks again.
YesNoAnswer yes_no_answer(std::string_view typed);

}  // namespace platform
