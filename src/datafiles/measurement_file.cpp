#include "datafiles/measurement_file.h"

#include "textio/free_reader.h"

namespace datafiles {
namespace {

// One read statement of one integer: the first value of the next line that
// is not blank.
void read_one_integer(std::int32_t& value) {
  textio::begin_free_read(measurement_unit);
  textio::read_integer_item(value);
  textio::end_free_read();
}

}  // namespace

void open_measurement_file(std::string_view name, textio::NameForm form, Opening opening) {
  const textio::Use use =
      opening == Opening::read_only ? textio::Use::reading_only : textio::Use::reading;
  textio::connect_unit(measurement_unit, name, textio::Status::text("old"), use, form);
}

void read_record_count(std::int32_t& count) {
  read_one_integer(count);
}

void read_time_value(std::int32_t& time) {
  read_one_integer(time);
}

void read_channel_values(std::span<std::int32_t, channel_count> channels) {
  textio::begin_free_read(measurement_unit);
  textio::read_integer_items(channels);
  textio::end_free_read();
}

}  // namespace datafiles
