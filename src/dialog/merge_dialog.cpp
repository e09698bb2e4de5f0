#include "dialog/merge_dialog.h"

#include <cstdint>
#include <string_view>

#include "datafiles/measurement_file.h"
#include "datafiles/merged_file.h"
#include "dialog/dialog_texts.h"
#include "dialog/full_name.h"
#include "records/record_store.h"
#include "textio/answer_field.h"
#include "textio/connection.h"
#include "textio/end_of_run.h"
#include "textio/free_reader.h"
#include "textio/free_writer.h"
#include "textio/units.h"

namespace dialog {
namespace {

using records::append_file_records;
using records::file_channels;
using records::file_time;
using records::merged_channels;
using records::merged_time;
using textio::console_input_unit;
using textio::console_output_unit;

// The dialog's variables live for the whole run and start as zero bytes.
std::int32_t file_kind;
Extension extension;
std::int32_t file_count;
TypedName typed_name;
FullName merged_name;
FullName source_name;
std::int32_t record_count;
std::int32_t merged_count;
std::int32_t file_index;
std::int32_t record_index;
std::int32_t answer;
// Only the words of a failure's box read it.
DialogStep step;
std::int32_t merged_before;
textio::InputPlace count_place;

std::string_view view(const FullName& name) {
  return {name.data(), name.size()};
}

// One console line of one text item.
void show(std::string_view text) {
  textio::begin_free_write(console_output_unit);
  textio::write_text_item(text);
  textio::end_free_write();
}

// One console line of two text items.
void show(std::string_view first, std::string_view second) {
  textio::begin_free_write(console_output_unit);
  textio::write_text_item(first);
  textio::write_text_item(second);
  textio::end_free_write();
}

// One console line of the record count label and a count.
void show_count(std::int32_t count) {
  textio::begin_free_write(console_output_unit);
  textio::write_text_item(texts::record_count_label);
  textio::write_integer_item(count);
  textio::end_free_write();
}

void ask_integer(std::int32_t& value) {
  textio::begin_free_read(console_input_unit);
  textio::read_integer_item(value);
  textio::end_free_read();
}

void ask_name(TypedName& name) {
  textio::begin_free_read(console_input_unit);
  textio::read_text_item(name);
  textio::end_free_read();
}

// Reads one measurement file into the per-file store and appends it to the
// merged store.
void merge_one_file() {
  show(texts::ask_source_name);
  ask_name(typed_name);
  source_name = build_full_name(typed_name, extension);
  // Reported as read before it is even opened: the operator sees the name
  // of a file that fails to open or to read.
  show(view(source_name), texts::reported_read);
  step = DialogStep::reading_count;
  record_index = 0;
  datafiles::open_measurement_file(view(source_name), textio::NameForm::field);
  datafiles::read_record_count(record_count);
  count_place = textio::last_value_place();
  show_count(record_count);
  for (record_index = 1; record_index <= record_count; ++record_index) {
    step = DialogStep::reading_time;
    datafiles::read_time_value(file_time(record_index));
    step = DialogStep::reading_values;
    datafiles::read_channel_values(file_channels(record_index));
  }
  textio::disconnect_unit(datafiles::measurement_unit);
  step = DialogStep::appending;
  merged_before = merged_count;
  append_file_records(file_index, record_count, merged_count);
  step = DialogStep::asking;
}

void write_merged_file() {
  step = DialogStep::writing_merged;
  show(view(merged_name), texts::reported_created);
  textio::connect_unit(datafiles::merged_unit, view(merged_name),
                       textio::Status::code(textio::Status::unknown_code));
  datafiles::write_record_count(merged_count);
  show_count(merged_count);
  for (record_index = 1; record_index <= merged_count; ++record_index) {
    datafiles::write_time_value(merged_time(record_index));
    datafiles::write_channel_values(merged_channels(record_index));
  }
  textio::disconnect_unit(datafiles::merged_unit);
}

}  // namespace

DialogProgress dialog_progress() {
  // A name not yet made is still its zero bytes.
  const auto made = [](const FullName& name) {
    return name[0] == '\0' ? std::string_view() : view(name);
  };
  return {step,         file_index,    record_index,      record_count,     count_place,
          merged_count, merged_before, made(merged_name), made(source_name)};
}

void run_merge_dialog() {
  show(texts::banner_rule);
  show(texts::intro_purpose);
  show(texts::intro_merge);
  show(texts::intro_check_files);
  show(texts::intro_check_folder);
  show(texts::banner_rule);
  show(texts::ask_kind);
  ask_integer(file_kind);
  if (file_kind == 1) extension = {'.', 't', 'x', 't'};
  if (file_kind == 2) extension = {'.', 's', 't', 't'};

  // The naming cycle: repeated until the operator consents.
  do {
    show(texts::ask_file_count);
    ask_integer(file_count);
    show(texts::ask_merged_name);
    ask_name(typed_name);
    merged_name = build_full_name(typed_name, extension);
    textio::connect_unit(datafiles::merged_unit, view(merged_name),
                         textio::Status::code(textio::Status::unknown_code));
    merged_count = 0;
    for (file_index = 1; file_index <= file_count; ++file_index) merge_one_file();
    show(texts::ask_confirmation, view(merged_name));
    textio::read_answer_field(answer);
  } while (answer == 0);

  write_merged_file();
  textio::normal_stop();
}

}  // namespace dialog
