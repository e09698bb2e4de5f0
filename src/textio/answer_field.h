// The answer field reader: one record of the console input unit read as a
// single integer field three columns wide, blanks ignored.
#pragma once

#include <cstdint>

namespace textio {

inline constexpr int answer_field_width = 3;

// Reads the next typed line into `answer`: an empty field is 0, a comma ends
// the field early, any character but blanks, one leading sign and digits
// ends the run with an input conversion error.
void read_answer_field(std::int32_t& answer);

}  // namespace textio
