/*
 * Gives each message code its text template by a front-to-back search of a fixed table of 25 rows.
 * The first row is the success code, MessageCode() with all bits zero. Each of the others pairs a
 * severe code from msg with a template ending in "\r\n". Templates that name a unit and a file
 * hold "%d" and "%s"; the memory and processor-exception rows hold neither.
 */
#include "textio/message_catalog.h"

#include <array>
#include <utility>

namespace textio {
namespace {

// The declared size must match the rows listed: one more row without raising it does not compile.
constexpr std::array<std::pair<MessageCode, std::string_view>, 25> catalog = {{
    {MessageCode(), "operation completed successfully\r\n"},
    {msg::permission_denied, "permission to access file denied, unit %d, file %s\r\n"},
    {msg::cannot_overwrite, "cannot overwrite existing file, unit %d, file %s\r\n"},
    {msg::record_too_long, "input record too long, unit %d, file %s\r\n"},
    {msg::end_of_file, "end-of-file during read, unit %d, file %s\r\n"},
    {msg::close_error, "CLOSE error, unit %d, file %s\r\n"},
    {msg::file_not_found, "file not found, unit %d, file %s\r\n"},
    {msg::open_failure, "open failure, unit %d, file %s\r\n"},
    {msg::write_error, "error during write, unit %d, file %s\r\n"},
    {msg::read_error, "error during read, unit %d, file %s\r\n"},
    {msg::out_of_memory, "insufficient virtual memory\r\n"},
    {msg::no_such_device, "no such device, unit %d, file %s\r\n"},
    {msg::file_name_error, "file name specification error, unit %d, file %s\r\n"},
    {msg::keyword_value_error, "keyword value error in OPEN statement, unit %d, file %s\r\n"},
    {msg::write_to_readonly, "write to READONLY file, unit %d, file %s\r\n"},
    {msg::syntax_error, "list-directed I/O syntax error, unit %d, file %s\r\n"},
    {msg::conversion_error, "input conversion error, unit %d, file %s\r\n"},
    {msg::access_violation, "Program Exception - access violation\r\n"},
    {msg::stack_overflow, "Program Exception - stack overflow\r\n"},
    {msg::integer_divide_by_zero, "Program Exception - integer divide by zero\r\n"},
    {msg::floating_point_exception, "Program Exception - floating point exception\r\n"},
    {msg::illegal_instruction, "Program Exception - illegal instruction\r\n"},
    {msg::bus_error, "Program Exception - bus error\r\n"},
    {msg::array_bounds, "Program Exception - array bounds exceeded\r\n"},
    {msg::flawed_processor, "Intel Pentium fdiv flaw detected, please update the processor\r\n"},
}};

}  // namespace

std::string_view message_template(MessageCode code) {
  // Searched from the front, so if two rows held the same code the first would win.
  for (const auto& [entry_code, text] : catalog) {
    if (entry_code == code) return text;
  }
  // Any code the table lacks, such as a severe code of an unlisted number, ends here, so every
  // code gets some template.
  return "Message not found\n";
}

}  // namespace textio
