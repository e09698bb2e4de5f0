/*
 * Each count goes to tr_n twice: once to choose singular or plural, once to fill %s.
 */
#include "commands/counts.h"

#include "platform/messages.h"

namespace commands {

std::string counted_records(std::int64_t count) {
  return platform::tr_n("%s record", "%s records", count, {count});
}

std::string counted_files(std::int64_t count) {
  return platform::tr_n("%s file", "%s files", count, {count});
}

}  // namespace commands
