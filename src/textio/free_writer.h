// The free-format writer: one write statement, a list of text and integer
// items, becomes one or more lines on a unit. Every line begins with a lead
// blank, holds at most 80 characters and ends with CR LF; integers stand
// right-aligned in fields of 12 characters; texts are copied byte for byte.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/integer_field.h"

namespace textio {

inline constexpr int free_line_length = 80;

// Opens a statement on a unit (the console output unit is connected on its
// first use) and starts an empty line.
void begin_free_write(int unit);
// Places a text item of one byte or more, at its full length.
void write_text_item(std::string_view text);
// Places an integer item.
void write_integer_item(std::int32_t value);
// Closes the statement and emits its last line.
void end_free_write();

}  // namespace textio
