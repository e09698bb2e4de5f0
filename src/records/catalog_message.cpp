#include "records/catalog_message.h"

#include "platform/messages.h"
#include "textio/message_catalog.h"

namespace records {
namespace {

using platform::tr_noop;

// The catalog's texts as the translators get them, each exactly as
// catalog_text() cuts it from the catalog, so that a message is looked up by
// its English text (a test holds the two together).
constexpr const char* translatable_texts[] = {
    // TRANSLATORS: this and the texts below are the numbered messages of the
    // diagnostics, shown by --check, --merge and --plot before their number:
    // "run04.txt:28:47: error: list-directed I/O syntax error (59)".
    tr_noop("operation completed successfully"),
    tr_noop("permission to access file denied"),
    tr_noop("cannot overwrite existing file"),
    tr_noop("input record too long"),
    tr_noop("end-of-file during read"),
    tr_noop("CLOSE error"),
    tr_noop("file not found"),
    tr_noop("open failure"),
    tr_noop("error during write"),
    tr_noop("error during read"),
    tr_noop("insufficient virtual memory"),
    tr_noop("no such device"),
    tr_noop("file name specification error"),
    tr_noop("keyword value error in OPEN statement"),
    tr_noop("write to READONLY file"),
    // TRANSLATORS: a value is not a number (letters, stray characters).
    tr_noop("list-directed I/O syntax error"),
    // TRANSLATORS: a number outside the 32-bit range, a sign inside a
    // number, a quoted value.
    tr_noop("input conversion error"),
    tr_noop("Program Exception - access violation"),
    tr_noop("Program Exception - stack overflow"),
    tr_noop("Program Exception - integer divide by zero"),
    tr_noop("Program Exception - floating point exception"),
    tr_noop("Program Exception - illegal instruction"),
    tr_noop("Program Exception - bus error"),
    // TRANSLATORS: more records than a file (200) or a merge (1000) holds.
    tr_noop("Program Exception - array bounds exceeded"),
    tr_noop("Intel Pentium fdiv flaw detected, please update the processor"),
};

const char* translatable(std::string_view english) {
  for (const char* text : translatable_texts) {
    if (english == text) return text;
  }
  return nullptr;
}

}  // namespace

std::string_view catalog_text(textio::MessageCode code) {
  std::string_view text = textio::message_template(code);
  for (std::string_view end : {std::string_view(", unit "), std::string_view("\r\n")}) {
    const std::size_t at = text.find(end);
    if (at != std::string_view::npos) text = text.substr(0, at);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string catalog_message(textio::MessageCode code) {
  const std::string_view english = catalog_text(code);
  const char* text = translatable(english);
  return (text != nullptr ? platform::tr(text) : std::string(english)) + " (" +
         std::to_string(code.number()) + ")";
}

bool catalog_text_is_translatable(textio::MessageCode code) {
  return translatable(catalog_text(code)) != nullptr;
}

}  // namespace records
