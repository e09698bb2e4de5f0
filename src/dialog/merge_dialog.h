// The merge dialog: the whole run of the tool, from the banner to the normal
// stop.
#pragma once

namespace dialog {

// Runs the dialog once; never returns: the run ends with the normal stop or
// with a diagnostic.
[[noreturn]] void run_merge_dialog();

}  // namespace dialog
