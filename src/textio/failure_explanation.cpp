#include "textio/failure_explanation.h"

#include "platform/message_pattern.h"

namespace textio {
namespace {

// Hands the pieces of a filled pattern to a fixed buffer.
class BufferSink final : public platform::TextSink {
 public:
  explicit BufferSink(TextBuffer& out) : out_(out) {}
  void put(std::string_view bytes) override { out_.add(bytes); }

 private:
  TextBuffer& out_;
};

}  // namespace

void add_filled(TextBuffer& out, std::string_view pattern,
                std::initializer_list<std::string_view> values) {
  BufferSink sink(out);
  platform::fill_pattern(pattern, std::span(values.begin(), values.size()), sink);
}

}  // namespace textio
