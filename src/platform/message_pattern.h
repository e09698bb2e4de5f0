// How the values go into a message's pattern: "%s" takes the next value,
// "%N$s" (N from 1 to 9) the N-th, "%%" is a percent sign (the directives of
// a C format string, which the catalog tools check in every translation).
// The one rule behind tr() and behind a diagnostic's box, which fills its
// patterns into a fixed buffer.
#pragma once

#include <span>
#include <string_view>

#include "platform/code_page.h"

namespace platform {

// Hands the pieces of the filled pattern to `out` in order; a directive
// without a value is shown as it stands. Takes no memory from the heap
// itself.
void fill_pattern(std::string_view pattern, std::span<const std::string_view> values,
                  TextSink& out);

}  // namespace platform
