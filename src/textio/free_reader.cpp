#include "textio/free_reader.h"

#include <optional>

#include "textio/read_statement.h"
#include "textio/units.h"

namespace textio {
namespace {

// The free-format reading of the program's one dialog thread: the open
// statement, if any, and the places kept across statements for the reports
// of a check of files.
struct Reader {
  std::optional<ReadStatement> statement;
  ReadPlaces places;
};

Reader reader;

}  // namespace

void begin_free_read(int unit) {
  reader.statement.reset();
  reader.statement.emplace(connection_for_io(unit), reader.places).begin();
}

void read_integer_item(std::int32_t& item) {
  reader.statement->read_integer(item);
}

void read_integer_items(std::span<std::int32_t> items) {
  reader.statement->read_integers(items);
}

void read_text_item(std::span<char> field) {
  reader.statement->read_text(field);
}

void end_free_read() {
  if (reader.statement) reader.statement->end();
  reader.statement.reset();
}

InputPlace last_value_place() {
  return reader.places.value_start;
}

int current_item_number() {
  return reader.statement ? reader.statement->item_number() : 0;
}

InputPlace last_statement_end() {
  return reader.places.statement_end;
}

}  // namespace textio
