#include "textio/free_writer.h"

#include <cstring>

#include "textio/connection.h"
#include "textio/failure.h"
#include "textio/integer_field.h"
#include "textio/message_code.h"
#include "textio/units.h"

namespace textio {
namespace {

enum class Item { none, text, integer };

// The line state of the open statement.
struct Line {
  Connection* connection = nullptr;
  char bytes[free_line_length + 2];  // the characters and the CR LF
  int column = 0;                    // characters placed
  bool lead_blank_pending = true;
  Item previous = Item::none;

  int room() const { return free_line_length - column; }
};

Line line;

void place(const char* bytes, int count) {
  std::memcpy(line.bytes + line.column, bytes, static_cast<std::size_t>(count));
  line.column += count;
}

void place_blank() {
  line.bytes[line.column++] = ' ';
}

void start_line() {
  line.column = 0;
  line.lead_blank_pending = true;
  line.previous = Item::none;
}

// [[gnu::hot]] marks the functions every line of a merged file passes
// through, so that a line runs on one page of code (README, "Speed";
// bench/hot_path.sh checks it).

// Hands the line with its terminator to the device in one write; the first
// line written through a fresh disk connection also ends the file.
[[gnu::hot]] void emit_line() {
  Connection& c = *line.connection;
  std::memcpy(line.bytes + line.column, "\r\n", 2);
  const platform::FileError error =
      device_write_line(c, std::string_view(line.bytes, static_cast<std::size_t>(line.column + 2)));
  if (error) {
    c.saved_error = error;
    abort_with_diagnostic(msg::write_error, &c);
  }
  start_line();
}

void place_lead_blank() {
  place_blank();
  line.lead_blank_pending = false;
}

}  // namespace

[[gnu::hot]] void begin_free_write(int unit) {
  Connection& c = connection_for_io(unit);
  if (c.read_only) abort_with_diagnostic(msg::write_to_readonly, &c);
  line.connection = &c;
  start_line();
}

void write_text_item(std::string_view text) {
  const int length = static_cast<int>(text.size());
  const int room_at_start = line.room();
  const bool line_held_characters = line.column > 0;
  if (line.lead_blank_pending && length <= room_at_start) place_lead_blank();
  if (line.previous == Item::integer && line.room() >= 1) place_blank();
  if (length > room_at_start && line_held_characters) emit_line();
  if (line.lead_blank_pending) place_lead_blank();
  const char* rest = text.data();
  int left = length;
  while (left > line.room()) {
    const int piece = line.room();
    place(rest, piece);
    rest += piece;
    left -= piece;
    emit_line();
    place_lead_blank();
  }
  place(rest, left);
  line.previous = Item::text;
}

[[gnu::hot]] void write_integer_item(std::int32_t value) {
  if (line.room() < integer_field_width) emit_line();
  put_integer_field(line.bytes + line.column, value);
  line.column += integer_field_width;
  // The field's own first character, always a blank, serves as lead blank.
  line.lead_blank_pending = false;
  line.previous = Item::integer;
}

[[gnu::hot]] void end_free_write() {
  if (line.column == 0) place_lead_blank();
  emit_line();
  line.connection = nullptr;
}

}  // namespace textio
