#include "datafiles/measurement_file.h"

#include "textio/free_reader.h"

namespace datafiles {

void read_record_count(std::int32_t& count) {
  textio::begin_free_read(measurement_unit);
  textio::read_integer_item(count);
  textio::end_free_read();
}

void read_time_value(std::int32_t& time) {
  textio::begin_free_read(measurement_unit);
  textio::read_integer_item(time);
  textio::end_free_read();
}

void read_channel_values(const std::function<std::int32_t&(int channel)>& channel) {
  textio::begin_free_read(measurement_unit);
  for (int c = 1; c <= channel_count; ++c) textio::read_integer_item(channel(c));
  textio::end_free_read();
}

}  // namespace datafiles
