// A place in a unit's input, as the reader notes it and a check of files
// reports it: apart from the reader, so that the statement's own header and
// the callers of the reader see the same type without one including the
// other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textio {

// A place in a unit's input: the line and the byte column in it, both from 1.
struct InputPlace {
  std::uint32_t line = 0;
  std::size_t column = 0;
  bool operator==(const InputPlace&) const = default;
};

}  // namespace textio
