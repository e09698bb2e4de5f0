#include "records/catalog_message.h"

#include <gtest/gtest.h>

namespace records {
namespace {

namespace msg = textio::msg;

const textio::MessageCode every_message[] = {
    textio::MessageCode(),
    msg::permission_denied,
    msg::cannot_overwrite,
    msg::record_too_long,
    msg::end_of_file,
    msg::close_error,
    msg::file_not_found,
    msg::open_failure,
    msg::write_error,
    msg::read_error,
    msg::out_of_memory,
    msg::no_such_device,
    msg::file_name_error,
    msg::keyword_value_error,
    msg::write_to_readonly,
    msg::syntax_error,
    msg::conversion_error,
    msg::access_violation,
    msg::stack_overflow,
    msg::integer_divide_by_zero,
    msg::floating_point_exception,
    msg::illegal_instruction,
    msg::bus_error,
    msg::array_bounds,
    msg::flawed_processor,
};

// Every message of the catalog reaches the translators as the catalog has
// it: a text changed in the catalog but not here would stay English.
TEST(CatalogMessage, EveryCatalogTextIsGivenToTheTranslators) {
  for (textio::MessageCode code : every_message) {
    EXPECT_TRUE(catalog_text_is_translatable(code)) << code.number() << ": " << catalog_text(code);
  }
}

// The text without unit, file and line end, then the number (no catalog is
// loaded here, so the text is the English one).
TEST(CatalogMessage, TextWithoutUnitAndFileThenTheNumber) {
  struct Case {
    textio::MessageCode code;
    const char* shown;
  };
  const Case cases[] = {
      {msg::syntax_error, "list-directed I/O syntax error (59)"},
      {msg::out_of_memory, "insufficient virtual memory (41)"},
      {msg::array_bounds, "Program Exception - array bounds exceeded (161)"},
  };
  for (const Case& c : cases) EXPECT_EQ(catalog_message(c.code), c.shown);
}

}  // namespace
}  // namespace records
