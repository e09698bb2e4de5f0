// A file name as the merge's report lines show it: UTF-8 that no name can
// use to move the cursor, retitle the terminal or split a line.
#pragma once

#include <string>
#include <string_view>

namespace merge {

// The name with its control characters (C0, DEL, C1) and its bytes that are
// not part of a UTF-8 character escaped: "\n", "\t", "\e", else "\xNN" per
// byte. Everything else is kept as it is, "\" included.
std::string escaped_name(std::string_view name);

}  // namespace merge
