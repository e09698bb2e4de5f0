// The free-format reader: values written in free form, separated by blanks,
// commas or line ends, given one after another to the items of a read
// statement. A value may be empty (a null value leaves its item as it is),
// may stand for several items (a repeat form "r*c"), and a slash ends the
// input of the statement.
#pragma once

#include <cstdint>
#include <span>

#include "textio/input_place.h"

namespace textio {

// Opens a read statement on a unit (the console input unit is connected on
// its first use) and takes a new record.
void begin_free_read(int unit);
// Gives the next value of the statement to an integer item, or leaves it.
void read_integer_item(std::int32_t& item);
// Gives the next values of the statement to integer items in order: the
// same as read_integer_item on each of them, in fewer steps.
void read_integer_items(std::span<std::int32_t> items);
// Gives the next value to a fixed-length text field: its leftmost
// characters, padded with blanks; or leaves it.
void read_text_item(std::span<char> field);
// Ends the statement; whatever is left of the record is dropped.
void end_free_read();

// Where the value that the reader last looked for begins. After a failure
// of the record input outside a value: the line it could not take, or, at
// the end of the file, the place just past the last line.
InputPlace last_value_place();

// The item of the current statement that is being given a value, or was
// when the statement failed: 1 for its first item.
int current_item_number();

// Where the last statement that ended stopped reading: just past its last
// value, on the line of that value, or just past the slash that ended its
// input.
InputPlace last_statement_end();

}  // namespace textio
