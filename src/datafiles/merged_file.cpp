#include "datafiles/merged_file.h"

#include "datafiles/measurement_file.h"
#include "textio/free_writer.h"

namespace datafiles {

void write_record_count(std::int32_t count) {
  textio::begin_free_write(merged_unit);
  textio::write_integer_item(count);
  textio::end_free_write();
}

void write_time_value(std::int32_t time) {
  textio::begin_free_write(merged_unit);
  textio::write_integer_item(time);
  textio::end_free_write();
}

void write_channel_values(const std::function<std::int32_t(int channel)>& channel) {
  textio::begin_free_write(merged_unit);
  for (int c = 1; c <= channel_count; ++c) textio::write_integer_item(channel(c));
  textio::end_free_write();
}

}  // namespace datafiles
