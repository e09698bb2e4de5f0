#include "merge/output_text.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "dialog/record_store.h"
#include "textio/free_writer.h"
#include "textio/integer_field.h"

namespace merge {
namespace {

using dialog::channels_per_record;
using textio::integer_field_width;

// A statement of integer items fills a line with fields until the next one
// would pass the line's end; the first field's leading blank stands for the
// line's lead blank.
constexpr int fields_per_line = textio::free_line_length / integer_field_width;
constexpr int channel_lines = (channels_per_record + fields_per_line - 1) / fields_per_line;
constexpr std::size_t line_end_size = 2;
constexpr std::size_t one_field_line = integer_field_width + line_end_size;
constexpr std::size_t record_size =
    one_field_line + channels_per_record * integer_field_width + channel_lines * line_end_size;

char* put_line_end(char* out) {
  out[0] = '\r';
  out[1] = '\n';
  return out + line_end_size;
}

char* put_field_line(char* out, std::int32_t value) {
  textio::put_integer_field(out, value);
  return put_line_end(out + integer_field_width);
}

char* put_decimal(char* out, std::int32_t value) {
  // Eleven characters hold any 32-bit value; the caller leaves room.
  return std::to_chars(out, out + 11, value).ptr;
}

}  // namespace

std::string merged_file_text(std::int32_t count) {
  std::string text(one_field_line + static_cast<std::size_t>(count) * record_size, '\0');
  char* out = put_field_line(text.data(), count);
  for (std::int32_t r = 1; r <= count; ++r) {
    out = put_field_line(out, dialog::merged_time(r));
    const dialog::ChannelRow channels = dialog::merged_channels(r);
    for (int c = 0; c < channels_per_record; ++c) {
      textio::put_integer_field(out, channels[static_cast<std::size_t>(c)]);
      out += integer_field_width;
      if ((c + 1) % fields_per_line == 0 || c + 1 == channels_per_record) out = put_line_end(out);
    }
  }
  return text;
}

std::string csv_text(std::int32_t count) {
  std::string header = "time";
  for (int c = 1; c <= channels_per_record; ++c) header += ",ch" + std::to_string(c);
  header += '\n';
  // Per record at most 65 values of 11 characters, each with its comma or
  // line end.
  constexpr std::size_t widest_line = (channels_per_record + 1) * 12;
  std::string text(header.size() + static_cast<std::size_t>(count) * widest_line, '\0');
  char* out = text.data();
  out = std::copy(header.begin(), header.end(), out);
  for (std::int32_t r = 1; r <= count; ++r) {
    out = put_decimal(out, dialog::merged_time(r));
    for (const std::int32_t value : dialog::merged_channels(r)) {
      *out++ = ',';
      out = put_decimal(out, value);
    }
    *out++ = '\n';
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

}  // namespace merge
