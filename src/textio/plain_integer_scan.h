// The quick way through the common case of a read statement of many
// integers: plain integers that stand between blanks, as a recorder writes
// them. It takes values only while they are of that plain kind and leaves
// everything else (commas, slashes, repeat forms, reals, logicals, texts,
// errors, long numbers) to the free-format reader, which then reads exactly
// as if it had met the value itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace textio {

// Scans `record` from `position` on and gives `items`, one after another,
// the values that are an optional sign and 1 to 9 decimal digits, each
// standing after blanks (space or tab) and followed by a blank or the end of
// the record. Stops when every item has a value, when only blanks are left
// (`position` is then the end of the record), or at the first value of any
// other kind (`position` is then its first character). Returns the number of
// items given a value; `position` stays right behind the last value given.
std::size_t scan_plain_integers(std::string_view record, std::size_t& position,
                                std::span<std::int32_t> items);

}  // namespace textio
