// The words the box of a failure adds for a typed name that could not be
// opened (file not found, access denied, cannot overwrite, not a valid
// name): the name as typed and as looked for, the extension typed twice,
// and names in the folder that the operator may have meant.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "textio/connection.h"
#include "textio/message_code.h"

namespace dialog {

// `full_name` is the full name the dialog made of the typed name (blank
// padded as it keeps it); `connection` the unit that failed to open it.
// Code page 932 lines, each ended with "\n".
std::string explain_typed_name(textio::MessageCode code, const textio::Connection& connection,
                               std::string_view full_name, platform::FileSystem& files);

}  // namespace dialog
