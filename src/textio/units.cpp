#include "textio/units.h"

#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "platform/ascii.h"
#include "textio/failure.h"
#include "textio/line_writes.h"
#include "textio/message_code.h"
#include "textio/runtime.h"

namespace textio {
namespace {

using platform::FileError;
using platform::FileErrorKind;

// The units of this system: the two console units and the two file units.
constexpr std::array<int, 4> known_units = {console_output_unit, console_input_unit, 7, 8};

std::array<Connection, known_units.size()> table;

// The thread that uses the units, the dialog thread: the one that made
// the first connection.
std::atomic<std::thread::id> units_thread;

void note_units_thread() {
  if (units_thread.load(std::memory_order_relaxed) == std::thread::id()) {
    units_thread = std::this_thread::get_id();
  }
}

Connection& slot(int unit) {
  for (std::size_t i = 0; i < known_units.size(); ++i) {
    if (known_units[i] == unit) {
      table[i].unit = unit;
      return table[i];
    }
  }
  // Nothing in this program names another unit; reaching here is a fault of
  // the program itself.
  static Connection stray;
  stray = Connection{};
  stray.unit = unit;
  abort_with_diagnostic(msg::no_such_device, &stray);
}

// The name in a name field: its first longest_connect_name characters, leading
// blanks skipped, trailing blanks and NULs cut, and only the part before a
// NUL that still stands inside.
std::string_view trimmed_name(std::string_view field) {
  if (field.size() > longest_connect_name) field = field.substr(0, longest_connect_name);
  std::size_t begin = 0;
  while (begin < field.size() && field[begin] == ' ') ++begin;
  std::size_t end = field.size();
  while (end > begin && (field[end - 1] == ' ' || field[end - 1] == '\0')) --end;
  std::string_view name = field.substr(begin, end - begin);
  std::size_t nul = name.find('\0');
  if (nul != std::string_view::npos) name = name.substr(0, nul);
  return name;
}

// The connected name, the one diagnostics show: the name the file system
// shows for the location; for a name of this system only when it has one of
// at most longest_connect_name characters, otherwise the name as given.
std::string connected_name(const platform::Location& location, std::string_view name,
                           NameForm form) {
  const std::optional<std::string>& shown = location.shown_name;
  if (shown && (form == NameForm::host_path || shown->size() <= longest_connect_name)) {
    return *shown;
  }
  return std::string(name);
}

// The message for an open that gave no handle; show_system_text tells
// whether the system's own text for the error is shown first.
MessageCode open_failure_message(const FileError& error, bool& show_system_text) {
  show_system_text = false;
  switch (error.kind) {
    case FileErrorKind::file_not_found:
    case FileErrorKind::path_not_found:
      return msg::file_not_found;
    case FileErrorKind::too_many_open_files:
      return msg::open_failure;
    case FileErrorKind::access_denied:
    case FileErrorKind::write_protected:
      return msg::permission_denied;
    case FileErrorKind::invalid_drive:
      return msg::no_such_device;
    case FileErrorKind::file_exists:
      return msg::cannot_overwrite;
    case FileErrorKind::invalid_name:
      return msg::file_name_error;
    default:
      show_system_text = true;
      return msg::open_failure;
  }
}

// Closes a connection's file and marks it disconnected. The file object
// and the record buffer stay, closed, until the connection is next made or
// forgotten: giving memory back would take the heap's lock.
FileError close_keeping_memory(Connection& c) {
  c.connected = false;
  return c.file->close();
}

void forget(Connection& c) {
  int unit = c.unit;
  c = Connection{};
  c.unit = unit;
}

// A connect that failed: the half-made connection is torn down, its unit,
// name and saved error stay for the diagnostic.
[[noreturn]] void fail_connect(Connection& c, MessageCode code) {
  c.connected = false;
  c.file.reset();
  c.input = RecordBuffer{};
  abort_with_diagnostic(code, &c);
}

void make_record_buffer(Connection& c) {
  c.input = RecordBuffer{};
  c.input.bytes.reset(new (std::nothrow) char[default_block_size]);
  if (!c.input.bytes) fail_connect(c, msg::out_of_memory);
  c.input.capacity = default_block_size;
}

// Makes the file of an open the connection's, or ends the run with the
// message for the open's error.
void take_opened_file(Connection& c, platform::OpenResult opened) {
  if (opened.error) {
    bool show_system_text = false;
    MessageCode code = open_failure_message(opened.error, show_system_text);
    if (show_system_text) c.saved_error = opened.error;
    fail_connect(c, code);
  }
  c.file = std::move(opened.file);
  c.connected = true;
  c.disk_file = c.file->is_disk_file();
  // A sequential disk file is cut after the first line written through the
  // connection, so that nothing of older, longer contents remains.
  c.cut_after_next_line = c.disk_file;
  make_record_buffer(c);
}

// Opens a file for reading and writing (or as `access` says), or for
// reading only when it refuses writing (read_only is then set).
platform::OpenResult open_read_write(const platform::Location& location,
                                     platform::Disposition disposition, bool& read_only,
                                     platform::Access access = platform::Access::read_write) {
  platform::OpenResult opened = files().open(location, access, disposition);
  if (opened.error.kind == FileErrorKind::access_denied ||
      opened.error.kind == FileErrorKind::write_protected) {
    platform::OpenResult retry =
        files().open(location, platform::Access::read_only, platform::Disposition::open_existing);
    if (!retry.error) {
      read_only = true;
      return retry;
    }
    // A file that cannot be created for lack of rights stays "access
    // denied"; any other failure of the retry is the one to report.
    if (retry.error.kind != FileErrorKind::file_not_found &&
        retry.error.kind != FileErrorKind::path_not_found) {
      opened.error = retry.error;
    }
  }
  return opened;
}

// Opens the file of a unit that only reads. A disk file is opened for
// reading and writing like any other, so that it shares as every connection
// does. A pipe or a device held so would hold its own writing end, and its
// reader would wait for an end that never comes: it is opened for reading
// only.
platform::OpenResult open_for_reading(const platform::Location& location,
                                      platform::Disposition disposition, bool& read_only) {
  platform::OpenResult opened =
      open_read_write(location, disposition, read_only, platform::Access::read_write_if_disk_file);
  if (!opened.error && !opened.file->is_disk_file()) read_only = true;
  return opened;
}

// Connects a unit that is not connected to the file at a location, as `use`
// says. `shown_name` is the name diagnostics give.
void open_connection(Connection& c, const platform::Location& location, std::string shown_name,
                     int status_code, Use use) {
  forget(c);
  c.name = std::move(shown_name);
  c.device = Device::file;

  // Only "old" needs the file to exist; the other statuses open it when it
  // exists and create it empty when it does not.
  const auto disposition = status_code == Status::old_code ? platform::Disposition::open_existing
                                                           : platform::Disposition::open_or_create;
  platform::OpenResult opened;
  switch (use) {
    case Use::reading_and_writing:
      opened = open_read_write(location, disposition, c.read_only);
      break;
    case Use::reading:
      opened = open_for_reading(location, disposition, c.read_only);
      break;
    case Use::reading_only:
      c.read_only = true;
      opened = files().open(location, platform::Access::read_only_no_lock, disposition);
      break;
  }
  take_opened_file(c, std::move(opened));
}

}  // namespace

int Status::resolve() const {
  if (code_ != 0) return code_ >= old_code && code_ <= replace_code ? code_ : 0;
  std::string_view text = text_;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  static constexpr std::array<std::string_view, 5> keywords = {"OLD", "NEW", "SCRATCH", "UNKNOWN",
                                                               "REPLACE"};
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    if (platform::equal_ignoring_ascii_case(text, keywords[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

void connect_unit(int unit, std::string_view name, Status status, Use use, NameForm form) {
  note_units_thread();
  Connection& c = slot(unit);
  // The one place where a name leaves its field, and the one place where it
  // is resolved: the location serves the connected name, the same-file rule
  // and the open alike.
  if (form == NameForm::field) name = trimmed_name(name);
  const platform::Location location =
      form == NameForm::host_path ? files().locate_host_path(name) : files().locate(name);
  std::string shown_name = connected_name(location, name, form);
  const int status_code = status.resolve();
  if (status_code == 0) {
    Connection info;
    info.unit = unit;
    info.name = std::move(shown_name);
    abort_with_diagnostic(msg::keyword_value_error, &info);
  }
  if (c.connected) {
    // Connected already: nothing changes when the name denotes the file the
    // unit holds; otherwise the unit moves to the new file. The file is
    // known by its identity, not by opening it again, which the unit's own
    // hold on it would refuse.
    if (c.device == Device::file && location.identity && *location.identity == c.file->identity()) {
      return;
    }
    disconnect_unit(unit);
  }
  open_connection(c, location, std::move(shown_name), status_code, use);
}

std::optional<platform::FileIdentity> file_identity(int unit) {
  const Connection& c = slot(unit);
  if (!c.connected || c.device != Device::file) return std::nullopt;
  return c.file->identity();
}

bool connected_to_disk_file(int unit) {
  const Connection& c = slot(unit);
  return c.connected && c.device == Device::file && c.disk_file;
}

void disconnect_unit(int unit) {
  Connection& c = slot(unit);
  if (!c.connected) return;
  if (c.device == Device::file) {
    const FileError error = c.file->close();
    c.file.reset();
    c.connected = false;
    if (error) {
      c.saved_error = error;
      abort_with_diagnostic(msg::close_error, &c);
    }
  }
  forget(c);
}

Connection& connection_for_io(int unit) {
  Connection& c = slot(unit);
  if (c.connected) return c;
  note_units_thread();
  if (unit != console_output_unit && unit != console_input_unit) {
    // Every file unit of this program is connected before its first
    // statement; reaching here is a fault of the program itself.
    abort_with_diagnostic(msg::no_such_device, &c);
  }
  const char* variable = unit == console_output_unit ? "TIXO_TYPE" : "TIXO_ACCEPT";
  if (std::optional<std::string> value = environment().get(variable)) {
    connect_unit(unit, *value, Status::code(Status::unknown_code),
                 unit == console_input_unit ? Use::reading : Use::reading_and_writing,
                 NameForm::host_path);
    return c;
  }
  forget(c);
  c.connected = true;
  c.device = Device::window;
  c.name = unit == console_output_unit ? "CONOUT$" : "CONIN$";
  if (unit == console_input_unit) make_record_buffer(c);
  return c;
}

// [[gnu::hot]]: on the path of every merged line, which runs on one page of
// code with the other such functions (README, "Speed").
[[gnu::hot]] FileError device_write_line(Connection& c, std::string_view line) {
  if (c.device == Device::window) {
    // The window shows the line; its terminator belongs to the byte stream.
    if (line.ends_with("\r\n")) line.remove_suffix(2);
    window().show_line(line);
    return {};
  }
  LineWrite write;
  if (FileError error = c.file->write(line)) return error;
  if (!c.cut_after_next_line) return {};
  // A sequential disk file ends after the first line written through the
  // connection, so that nothing of older, longer contents remains.
  c.cut_after_next_line = false;
  return c.file->truncate_here();
}

platform::ReadResult device_read(Connection& c, std::span<char> into) {
  if (c.device == Device::window) {
    // One typed line per request, delivered with its line feed; a line
    // longer than the request is delivered over several requests.
    if (c.typed_rest.empty()) {
      c.typed_rest = window().read_line();
      c.typed_rest.push_back('\n');
    }
    const std::size_t count = std::min(into.size(), c.typed_rest.size());
    std::memcpy(into.data(), c.typed_rest.data(), count);
    c.typed_rest.erase(0, count);
    return {count, {}};
  }
  return c.file->read(into);
}

namespace {

// Hands a unit's close failure to `report`, raised in the routine that
// called this one.
[[gnu::noinline]] void report_close_failure(void (*report)(const Failure& failure), Connection& c) {
  report(
      Failure{msg::close_error, &c, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))});
}

}  // namespace

void close_all_files(void (*report)(const Failure& failure)) {
  for (Connection& c : table) {
    if (!c.connected || c.device != Device::file) continue;
    const FileError error = close_keeping_memory(c);
    if (error) {
      c.saved_error = error;
      report_close_failure(report, c);
      return;
    }
  }
}

void end_file_use(bool close_files) {
  // Lines are written on the thread that uses the units.
  const bool on_units_thread = units_thread.load() == std::this_thread::get_id();
  stop_line_writes(on_units_thread);
  if (!close_files || !on_units_thread) return;
  for (Connection& c : table) {
    if (c.connected && c.device == Device::file) (void)close_keeping_memory(c);
  }
}

void reset_units() {
  allow_line_writes();
  units_thread = std::thread::id();
  for (Connection& c : table) {
    if (c.connected && c.device == Device::file) (void)c.file->close();
    forget(c);
  }
}

}  // namespace textio
