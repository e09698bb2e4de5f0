// A name as --plot shows it, on standard error and in the picture: UTF-8
// that no name can break, with its control bytes and the bytes that are not
// UTF-8 written as escapes (\n, \t, \e, \xNN). Everything else is kept, so
// that a Japanese name shows as itself.
#pragma once

#include <string>
#include <string_view>

namespace plot {

std::string escaped_name(std::string_view name);

}  // namespace plot
