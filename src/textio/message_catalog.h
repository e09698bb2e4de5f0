// The message catalog: a template for each message code.
#pragma once

#include <string_view>

#include "textio/message_code.h"

namespace textio {

// The template of a message code ("%d" for the unit, "%s" for the file), or
// "Message not found\n" for a code the catalog does not hold.
std::string_view message_template(MessageCode code);

}  // namespace textio
