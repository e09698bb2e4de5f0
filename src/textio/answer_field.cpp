#include "textio/answer_field.h"

#include <string_view>

#include "textio/failure.h"
#include "textio/message_code.h"
#include "textio/record_input.h"
#include "textio/units.h"

namespace textio {

void read_answer_field(std::int32_t& answer) {
  Connection& c = connection_for_io(console_input_unit);
  if (MessageCode failure = next_record(c)) abort_with_diagnostic(failure, &c);
  const std::string_view record = current_record(c);

  // The field: up to three characters, ended early by a comma, filled up
  // with blanks when the record is shorter.
  char field[answer_field_width] = {' ', ' ', ' '};
  for (int i = 0; i < answer_field_width && i < static_cast<int>(record.size()); ++i) {
    if (record[i] == ',') break;
    field[i] = record[i];
  }

  int i = 0;
  while (i < answer_field_width && field[i] == ' ') ++i;
  bool negative = false;
  if (i < answer_field_width && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  std::int32_t value = 0;
  for (; i < answer_field_width; ++i) {
    const char ch = field[i];
    if (ch == ' ') continue;  // blanks inside the field are ignored
    if (ch < '0' || ch > '9') abort_with_diagnostic(msg::conversion_error, &c);
    value = value * 10 + (ch - '0');
  }
  answer = negative ? -value : value;
}

}  // namespace textio
