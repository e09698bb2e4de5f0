// The messages' values put into the catalog's text, the same on every
// system; the filling is message_pattern.h's, which the failure boxes also
// use.
#include <string>
#include <vector>

#include "platform/message_catalog.h"
#include "platform/message_pattern.h"
#include "platform/messages.h"

namespace platform {

std::string fill_message(std::string_view pattern, std::initializer_list<MessageValue> values) {
  std::vector<std::string_view> texts;
  for (const MessageValue& value : values) texts.push_back(value.text());
  StringSink out;
  fill_pattern(pattern, texts, out);
  return std::move(out.text);
}

std::string tr(const char* text, std::initializer_list<MessageValue> values) {
  return fill_message(catalog_text(text), values);
}

std::string tr_n(const char* singular, const char* plural, std::int64_t count,
                 std::initializer_list<MessageValue> values) {
  return fill_message(catalog_text(singular, plural, count), values);
}

}  // namespace platform
