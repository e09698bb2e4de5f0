// The merged file, written down once: its layout, and the two ways it is
// written. The count line, then per record its time line and the lines of
// its 64 channel values, six 12-column fields to a line (ten lines of six
// and one of four), every line ending in CR LF. That is how the free-format
// writer lays out a statement of integer items, so the dialog writes it
// with write statements on unit 8, one per line of one value and one for
// the 64 channel values; a command that must write the output whole lays
// the same bytes out in memory with put_count_line and put_record_lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "datafiles/measurement_file.h"
#include "textio/free_writer.h"
#include "textio/integer_field.h"

namespace datafiles {

inline constexpr int merged_unit = 8;

// A write statement of integer items fills a line with fields until the next
// one would pass the line's end; the first field's leading blank stands for
// the line's lead blank.
inline constexpr int field_width = textio::integer_field_width;
inline constexpr int fields_per_line = textio::free_line_length / field_width;
inline constexpr int channel_lines = (channel_count + fields_per_line - 1) / fields_per_line;
static_assert(fields_per_line == 6 && channel_lines == 11);
inline constexpr std::size_t line_end_size = 2;  // CR LF
// The count line (a time line is as long), and the lines of one record.
inline constexpr std::size_t count_line_size = field_width + line_end_size;
inline constexpr std::size_t record_lines_size =
    count_line_size + channel_count * field_width + channel_lines * line_end_size;

// The write statements of the dialog.
void write_record_count(std::int32_t count);
void write_time_value(std::int32_t time);
// Channels 1 to 64 of a record as one statement.
void write_channel_values(std::span<const std::int32_t, channel_count> channels);

// The same lines laid out in memory: each writes its bytes at `out`, which
// has room for them, and returns where they end.
char* put_count_line(char* out, std::int32_t count);
char* put_record_lines(char* out, std::int32_t time,
                       std::span<const std::int32_t, channel_count> channels);

}  // namespace datafiles
