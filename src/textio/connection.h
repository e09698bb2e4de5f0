// A connection: the state kept for one connected unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_error.h"
#include "platform/file_system.h"

namespace textio {

inline constexpr int console_output_unit = -2;
inline constexpr int console_input_unit = -3;

// Default block size of a connection: the first size of its record buffer.
inline constexpr std::size_t default_block_size = 8192;

// The record buffer of a unit read by record input: the current record and
// the bytes read ahead of it.
struct RecordBuffer {
  std::unique_ptr<char[]> bytes;
  std::uint32_t capacity = 0;
  std::size_t record_start = 0;  // first byte of the current record
  std::size_t record_end = 0;    // one past its last byte
  std::size_t ahead_position = 0;
  std::uint32_t ahead_count = 0;
  // The line of the current record, from 1 (0 before the first); a line
  // that marks the end of the file counts too.
  std::uint32_t line_number = 0;
};

enum class Device { window, file };

struct Connection {
  int unit = 0;
  bool connected = false;
  // The resolved file name, or "CONOUT$" / "CONIN$" for the window.
  std::string name;
  Device device = Device::file;
  std::unique_ptr<platform::File> file;
  bool read_only = false;
  bool disk_file = false;
  bool cut_after_next_line = false;
  // The system error of the last failed operation, shown before the
  // diagnostic; cleared once shown.
  platform::FileError saved_error;
  RecordBuffer input;
  // Console input from the window: what is left of the typed line (with its
  // line feed) that the record input has not taken yet.
  std::string typed_rest;
};

}  // namespace textio
