#include "datafiles/merged_file.h"

#include "textio/free_writer.h"
#include "textio/integer_field.h"

namespace datafiles {
namespace {

// One write statement of one integer: a line of one 12-column field.
void write_one_integer(std::int32_t value) {
  textio::begin_free_write(merged_unit);
  textio::write_integer_item(value);
  textio::end_free_write();
}

char* put_line_end(char* out) {
  out[0] = '\r';
  out[1] = '\n';
  return out + line_end_size;
}

char* put_field_line(char* out, std::int32_t value) {
  textio::put_integer_field(out, value);
  return put_line_end(out + field_width);
}

}  // namespace

void write_record_count(std::int32_t count) {
  write_one_integer(count);
}

// [[gnu::hot]]: on the path of every merged line, which runs on one page of
// code with the other such functions (README, "Speed").
[[gnu::hot]] void write_time_value(std::int32_t time) {
  write_one_integer(time);
}

[[gnu::hot]] void write_channel_values(std::span<const std::int32_t, channel_count> channels) {
  textio::begin_free_write(merged_unit);
  for (const std::int32_t value : channels) textio::write_integer_item(value);
  textio::end_free_write();
}

char* put_count_line(char* out, std::int32_t count) {
  return put_field_line(out, count);
}

char* put_record_lines(char* out, std::int32_t time,
                       std::span<const std::int32_t, channel_count> channels) {
  out = put_field_line(out, time);
  for (int c = 0; c < channel_count; ++c) {
    textio::put_integer_field(out, channels[static_cast<std::size_t>(c)]);
    out += field_width;
    if ((c + 1) % fields_per_line == 0 || c + 1 == channel_count) out = put_line_end(out);
  }
  return out;
}

}  // namespace datafiles
