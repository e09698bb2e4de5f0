#include "textio/record_input.h"

#include <cstring>
#include <limits>
#include <new>

#include "textio/units.h"

namespace textio {
namespace {

constexpr char line_feed = '\n';
constexpr char carriage_return = '\r';
constexpr char end_of_file_mark = 26;  // Ctrl-Z

// Doubles the buffer, keeping its first `keep` bytes. Returns 0, or why it
// cannot grow: it is as large as a record buffer may be (22), or the memory
// cannot be had (41).
MessageCode grow(RecordBuffer& b, std::size_t keep) {
  if (b.capacity > max_record_buffer / 2) return msg::record_too_long;
  const std::uint32_t capacity = b.capacity * 2;
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[capacity]);
  if (!bytes) return msg::out_of_memory;
  std::memcpy(bytes.get(), b.bytes.get(), keep);
  b.bytes = std::move(bytes);
  b.capacity = capacity;
  return MessageCode();
}

const char* find_line_feed(const char* from, std::size_t count) {
  return static_cast<const char*>(std::memchr(from, line_feed, count));
}

}  // namespace

MessageCode next_record(Connection& c) {
  RecordBuffer& b = c.input;
  char* data = b.bytes.get();

  // A whole line among the bytes read ahead.
  if (const char* lf = find_line_feed(data + b.ahead_position, b.ahead_count)) {
    const std::size_t length = static_cast<std::size_t>(lf - (data + b.ahead_position));
    b.record_start = b.ahead_position;
    b.record_end = b.ahead_position + length;
    b.ahead_position += length + 1;
    b.ahead_count -= static_cast<std::uint32_t>(length + 1);
  } else {
    // Move the unfinished line to the front and read behind it until a line
    // feed arrives, doubling the buffer whenever it is full without one.
    std::memmove(data, data + b.ahead_position, b.ahead_count);
    std::size_t filled = b.ahead_count;
    b.ahead_position = 0;
    b.ahead_count = 0;
    std::size_t scanned = filled;  // no line feed before this
    for (;;) {
      const std::size_t requested = b.capacity - filled;
      platform::ReadResult got = device_read(c, {b.bytes.get() + filled, requested});
      if (got.error) {
        c.saved_error = got.error;
        return msg::read_error;
      }
      if (got.count == 0) {
        // The file has ended; an unfinished last line is still a record.
        if (filled == 0) return msg::end_of_file;
        if (filled == b.capacity) {
          if (MessageCode failure = grow(b, filled)) return failure;
        }
        b.bytes[filled++] = line_feed;
      } else {
        filled += got.count;
        // A disk file gives less than asked for only at its end, so a short
        // read that does not end a line ends the file's last line: it gets
        // its line feed here. A pipe, a terminal or a device gives what it
        // has so far; the rest of the line comes with the next reads.
        if (c.disk_file && got.count < requested && b.bytes[filled - 1] != line_feed) {
          b.bytes[filled++] = line_feed;
        }
      }
      const char* lf = find_line_feed(b.bytes.get() + scanned, filled - scanned);
      if (lf != nullptr) {
        const std::size_t end = static_cast<std::size_t>(lf - b.bytes.get());
        b.record_start = 0;
        b.record_end = end;
        b.ahead_position = end + 1;
        b.ahead_count = static_cast<std::uint32_t>(filled - end - 1);
        break;
      }
      scanned = filled;
      if (filled == b.capacity) {
        if (MessageCode failure = grow(b, filled)) return failure;
      }
    }
    data = b.bytes.get();
  }
  ++b.line_number;

  // Only the carriage return right before the line feed is part of the
  // line end.
  if (b.record_end > b.record_start && data[b.record_end - 1] == carriage_return) --b.record_end;
  // A line of just Ctrl-Z marks the end of the file.
  if (b.record_end - b.record_start == 1 && data[b.record_start] == end_of_file_mark) {
    return msg::end_of_file;
  }
  return MessageCode();
}

MessageCode next_record(int unit) {
  return next_record(connection_for_io(unit));
}

std::string_view current_record(int unit) {
  return current_record(connection_for_io(unit));
}

std::uint32_t current_line_number(int unit) {
  return connection_for_io(unit).input.line_number;
}

}  // namespace textio
