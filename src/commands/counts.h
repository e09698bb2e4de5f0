// Counts as the last lines of the commands show them: "1 record",
// "300 records"; "1 file", "3 files".
#pragma once

#include <cstdint>
#include <string>

namespace commands {

std::string counted_records(std::int64_t count);
std::string counted_files(std::int64_t count);

}  // namespace commands
