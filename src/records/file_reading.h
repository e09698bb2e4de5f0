// Reading one file for the check of files, with the read statements of the
// merge: into the per-file store (a measurement file) or the merged store
// (a merged file, read back), noting on the way what a merge never reads or
// probably did not mean (warnings) and where the first failure lies (the
// error). The list check (file_check.h) puts the files in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/file_check.h"
#include "records/read_failure_place.h"
#include "records/record_store.h"
#include "textio/failure_sink.h"
#include "textio/input_place.h"
#include "textio/message_code.h"

namespace records {

// A failure of the text I/O layer or of the stores, taken back as a value:
// the check's runtime hands every failure to throw_failure instead of
// ending the run.
struct TakenFailure {
  textio::MessageCode code;
};
[[noreturn]] void throw_failure(const textio::Failure& failure);

// A warning at a place of a file.
Finding warning(textio::InputPlace place, std::string text);

// What a warning adds for the later records of a file that it holds for as
// well: "; 1 later record likewise"; nothing for 0.
std::string later_records(int count);

// The store a file is read into.
struct Store {
  std::int32_t& (*time)(int record);
  ChannelRow (*channels)(int record);
  int capacity;
};
inline constexpr Store file_store{file_time, file_channels, file_capacity};
inline constexpr Store merged_store{merged_time, merged_channels, merged_capacity};

// Reads one file as the merge does and notes what it finds in `result`.
class FileReading {
 public:
  explicit FileReading(FileResult& result, const Store& store = file_store)
      : result_(result), store_(store) {}

  // Opens the file at a host path on unit 7 for reading only; false, with
  // the error noted, when it cannot be opened. Memory the heap cannot give
  // while the file is opened or read is a failure of the file, as it is of a
  // merge (41); the noting of a failure is outside that.
  bool open(std::string_view host_path);

  // Reads the whole file; false, with the error noted, at the first failure.
  bool read();

  // Closes a file that is opened but not to be read.
  static void close_unread();

  // Where record r's time value begins (r from 1, as read).
  textio::InputPlace time_place(std::int32_t r) const {
    return time_places_.at(static_cast<std::size_t>(r - 1));
  }

 private:
  void read_records();
  void note_text_left_on_line(const std::string& after);
  void note_values_left_over();
  void note_failure(textio::MessageCode code);
  static void tear_down();

  FileResult& result_;
  const Store& store_;
  ReadStage stage_;
  textio::InputPlace count_place_;
  std::vector<textio::InputPlace> time_places_;
  // Index of the warning of text left on a line, plus 1; 0 when none.
  std::size_t left_on_line_warning_ = 0;
  int more_left_on_lines_ = 0;
};

}  // namespace records
