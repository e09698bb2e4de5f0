// The catalog's side of the program's messages (messages.h): the text the
// user's language gives a message, looked up by each system in its own
// way, from the same compiled catalog. The values go into it by one rule on
// every system (message_text.cpp). Platform layer only.
#pragma once

#include <cstdint>

namespace platform {

// The catalog's text for a message, in UTF-8; the message itself, in
// English, when the language is English or the catalog lacks it.
const char* catalog_text(const char* text);

// The same for a message that counts: the form for `count`.
const char* catalog_text(const char* singular, const char* plural, std::int64_t count);

}  // namespace platform
