#include "platform/host_error_text.h"

#include <string.h>

namespace platform {

std::string_view host_error_text(int code, FileError::TextRoom&) {
  // The C library's own text, as strerror gives it in the C locale; it
  // needs no locale and no buffer.
  if (const char* text = strerrordesc_np(code)) return text;
  return {};
}

}  // namespace platform
