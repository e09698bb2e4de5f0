#include "datafiles/merged_file.h"

#include "textio/free_writer.h"

namespace datafiles {
namespace {

// One write statement of one integer: a line of one 12-column field.
void write_one_integer(std::int32_t value) {
  textio::begin_free_write(merged_unit);
  textio::write_integer_item(value);
  textio::end_free_write();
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

}  // namespace datafiles
