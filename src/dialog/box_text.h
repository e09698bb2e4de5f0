// Texts for the box of a failure, which shows code page 932: the catalog's
// messages in the operator's language, and names and file contents made
// safe to show there.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/messages.h"

namespace dialog {

// A message (marked with tr_noop where it is written) in the operator's
// language, in code page 932, with values already in code page 932 put in
// ("%s", "%N$s"). The English text when the translation has a character
// that code page lacks.
std::string box_message(const char* english,
                        std::initializer_list<platform::MessageValue> values = {});

// UTF-8 text (a host name or path, which may hold any bytes, or a message
// already in the operator's language) in code page 932: a character that
// code page lacks, and a control byte, shown as "?".
std::string box_from_utf8(std::string_view host);

// Bytes of a file or a typed line as the box shows them: control bytes as
// "?", at most `most` bytes, never a double-byte character cut in two, and
// "..." after a text that was cut.
std::string box_found_text(std::string_view bytes, std::size_t most = 24);

// The first letter in upper case, for a phrase shown as a sentence ("this
// looks like ..."); a text that begins otherwise stays as it is.
std::string as_sentence(std::string text);

}  // namespace dialog
