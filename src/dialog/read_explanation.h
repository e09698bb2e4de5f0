// The words the box of a failure adds when a measurement file or a typed
// answer cannot be read: which file, where in it (line, column, and the
// record and channel, described as the check of files describes them),
// the text found there, and what to do.
#pragma once

#include <string>

#include "dialog/merge_dialog.h"
#include "textio/connection.h"
#include "textio/message_code.h"

namespace dialog {

// A read statement of the measurement file `name` failed on `connection`,
// or its count is beyond the per-file store (array bounds while reading a
// time value: no connection is named then). Code page 932 lines, each
// ended with "\n".
std::string explain_file_reading(textio::MessageCode code, std::string_view name,
                                 const textio::Connection* connection,
                                 const DialogProgress& progress);

// The merged store is full: the file being appended does not fit.
std::string explain_full_merge(const DialogProgress& progress);

// An answer typed in the dialog (console input) that cannot be read.
std::string explain_answer(textio::MessageCode code, const textio::Connection& connection);

}  // namespace dialog
