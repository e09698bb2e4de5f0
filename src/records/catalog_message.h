// The catalog's message of a failure as the command-line front ends show it:
// its text without unit and file, in the user's language, and its number,
// "list-directed I/O syntax error (59)". The dialog's diagnostics keep the
// catalog's English text as it is (textio/message_catalog.cpp).
#pragma once

#include <string>
#include <string_view>

#include "textio/message_code.h"

namespace records {

// The catalog's English text of `code`, cut before ", unit" and the line end.
std::string_view catalog_text(textio::MessageCode code);

// That text translated, with the message number after it.
std::string catalog_message(textio::MessageCode code);

// Whether `code`'s text is among those given to the translators: true for
// every message of the catalog.
bool catalog_text_is_translatable(textio::MessageCode code);

}  // namespace records
