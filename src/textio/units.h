// Units and their connections: the table from unit numbers to files or to the
// text window, connecting and disconnecting, and the device operations that
// the readers and the writer use.
#pragma once

#include <span>
#include <string_view>

#include "platform/file_system.h"
#include "textio/connection.h"

namespace textio {

// A status keyword of a connect: a text matched without regard to case after
// its trailing blanks are cut, or directly its code.
class Status {
 public:
  static constexpr int old_code = 1;
  static constexpr int new_code = 2;
  static constexpr int scratch_code = 3;
  static constexpr int unknown_code = 4;
  static constexpr int replace_code = 5;

  static Status text(std::string_view keyword) { return Status(keyword, 0); }
  static Status code(int code) { return Status({}, code); }

  // The code, or 0 when the text is not a status keyword.
  int resolve() const;

 private:
  Status(std::string_view text, int code) : text_(text), code_(code) {}
  std::string_view text_;
  int code_;
};

// What a unit is connected for. A disk file is opened for reading and
// writing either way (so it shares as every connection does); a pipe or a
// device that a unit only reads is opened for reading only, so that its end
// is seen when its writer closes it.
enum class Use { reading_and_writing, reading };

// Connects a unit to the file named by a name field (leading blanks, trailing
// blanks and NULs do not count; a NUL inside ends the name). A unit that is
// connected already stays as it is when the name denotes the same file, and
// is moved to the new file otherwise. Every failure ends the run.
void connect_unit(int unit, std::string_view name_field, Status status,
                  Use use = Use::reading_and_writing);

// Disconnects a unit, keeping its file. Nothing happens when it is not
// connected.
void disconnect_unit(int unit);

// The connection of a unit for a read or a write statement; the console
// units are connected on their first use.
Connection& connection_for_io(int unit);

// Device operations. Each returns the system's error, if any.
platform::FileError device_write_line(Connection& connection, std::string_view line);
platform::ReadResult device_read(Connection& connection, std::span<char> into);
platform::FileError device_truncate(Connection& connection);

// The exit step's part: disconnects every unit still connected to a file.
// On the window thread (from_window_thread) failures are ignored; on the
// dialog thread a failure ends the run with its diagnostic.
void disconnect_all_files(bool from_window_thread);

// Forgets every connection (a new runtime was installed).
void reset_units();

}  // namespace textio
