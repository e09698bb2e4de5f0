// The merge dialog: the whole run of the tool, from the banner to the normal
// stop.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/input_place.h"

namespace dialog {

// What the dialog was doing when the run failed, for the words the box of
// the failure adds (explained_failures.h).
enum class DialogStep {
  asking,          // the banner and the questions before a file is opened
  reading_count,   // a measurement file: opening it, and its record count
  reading_time,    // the time value of record `record`
  reading_values,  // the channel values of record `record`
  appending,       // its records into the merged store
  writing_merged,  // the merged file, after the confirmation
};

struct DialogProgress {
  DialogStep step = DialogStep::asking;
  // The measurement file of the step (1 upwards), and its record.
  std::int32_t file_index = 0;
  std::int32_t record = 0;
  std::int32_t record_count = 0;
  // Where the file's record count stands.
  textio::InputPlace count_place;
  // Records in the merged store, and how many of them came before the file.
  std::int32_t merged_count = 0;
  std::int32_t merged_before = 0;
  // The full names, blank-padded as the dialog keeps them; empty before the
  // first was made.
  std::string_view merged_name;
  std::string_view source_name;
};

// Where the dialog stands now. Takes no memory from the heap.
DialogProgress dialog_progress();

// Runs the dialog once; never returns: the run ends with the normal stop or
// with a diagnostic.
[[noreturn]] void run_merge_dialog();

}  // namespace dialog
