// Units and their connections: the table from unit numbers to files or to the
// text window, connecting and disconnecting, and the device operations that
// the readers and the writer use.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "textio/connection.h"
#include "textio/failure.h"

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
// is seen when its writer closes it. A unit connected for reading only opens
// whatever it names for reading only and without a lock, and without
// waiting in the open: nothing can be written through it, and it keeps no
// other open out, whatever that one asks for.
enum class Use { reading_and_writing, reading, reading_only };

// The longest name a connect takes: of a name field only this many
// characters count, and a full name of more is not shown.
inline constexpr std::size_t longest_connect_name = 256;

// The form of the name a connect is given.
enum class NameForm {
  // A fixed-length name field of the program: the name in it is trimmed
  // (only its first longest_connect_name characters count; leading blanks,
  // trailing blanks and NULs do not; a NUL inside ends the name), then taken
  // as a name of this system.
  field,
  // A name of this system as it is: drive letters, "\" and "/" separators,
  // names matched without regard to case.
  name,
  // A host path, used byte for byte.
  host_path,
};

// Connects a unit to the file that a name denotes. The connected name, the
// one diagnostics show, is the name's full name, or the name as given (after
// trimming) when it has none of at most longest_connect_name characters; a
// host path shows as it is in code page 932. A unit that is connected already stays as it is when
// the name denotes the same file, and is moved to the new file otherwise. Every failure ends the
// run.
void connect_unit(int unit, std::string_view name, Status status,
                  Use use = Use::reading_and_writing, NameForm form = NameForm::field);

// The identity of the file a unit is connected to; nullopt when it is
// connected to none.
std::optional<platform::FileIdentity> file_identity(int unit);

// Whether a unit is connected to a disk file (a regular file): false for a
// FIFO, a device, the window, or no connection.
bool connected_to_disk_file(int unit);

// Disconnects a unit, keeping its file. Nothing happens when it is not
// connected.
void disconnect_unit(int unit);

// The connection of a unit for a read or a write statement; the console
// units are connected on their first use.
Connection& connection_for_io(int unit);

// Device operations. Each returns the system's error, if any.
//
// A line goes to its file in one write; the first line written through a
// disk connection marked cut_after_next_line also cuts the file after it.
// The ending of the process never falls between the two, nor inside the
// write (stop_line_writes).
platform::FileError device_write_line(Connection& connection, std::string_view line);
platform::ReadResult device_read(Connection& connection, std::span<char> into);

// The exit step's part, on the thread that uses the units: closes every
// unit still connected to a file, keeping its file, up to the first one
// that fails to close. That failure (28) goes to `report` at once, while
// the routines that met it still run, so that its traceback starts there;
// the units after it stay connected. Takes no memory from the heap and
// gives none back (the end of a run after a processor exception inside the
// allocator runs it too): the connections keep their buffers until the
// process ends.
void close_all_files(void (*report)(const Failure& failure));

// The exit step's part when the window is closed, on any thread. No line
// write starts after this, and one in progress on another thread is waited
// for, a short while at most (a pipe nobody reads may never take it). Then,
// when `close_files` is set and on the thread that uses the units, every
// file still connected is closed, failures ignored; on another thread the
// files are left to the end of the process, which closes them and releases
// their locks, so that the connection table stays the units thread's alone.
// No memory from the heap.
void end_file_use(bool close_files);

// Forgets every connection (a new runtime was installed).
void reset_units();

}  // namespace textio
