// Names in a folder that the operator may have meant when the typed one was
// not found: the same name with another extension, or with its extension
// typed twice, the same name in another case, or a name one character off
// (one character more, less, another, or two neighbours swapped). Letters
// count without their ASCII case, as names are matched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dialog {

inline constexpr std::size_t most_similar_names = 3;

// Up to `most` names of `folder` close to `wanted` (host names, UTF-8 or any
// bytes), the closest kinds first, names of one kind in byte order. The
// wanted name itself is never among them.
std::vector<std::string> similar_names(std::string_view wanted,
                                       const std::vector<std::string>& folder,
                                       std::size_t most = most_similar_names);

}  // namespace dialog
