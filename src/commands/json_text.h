// JSON strings for the record of a merge, whose names are file names as
// given: any bytes but NUL. JSON text is Unicode, so a byte that is no part
// of a UTF-8 character cannot stand as itself; it is written as the lone
// low surrogate U+DC00 + byte ("\udc80" to "\udcff"), the form Python's
// "surrogateescape" error handler gives and takes. Valid UTF-8 never holds
// a surrogate, so the bytes can always be read back exactly:
// json.load(f)["inputs"][0]["name"].encode("utf-8", "surrogateescape").
#pragma once

#include <string>
#include <string_view>

namespace commands {

// Appends `bytes` to `out` as a JSON string, quotes included: UTF-8
// characters as they are, but '"', '\' and the control characters below
// U+0020 escaped ("\n", "\t", "\u001b"), and each byte that is no part of a
// UTF-8 character as "\udcNN".
void append_json_string(std::string_view bytes, std::string& out);

inline std::string json_string(std::string_view bytes) {
  std::string out;
  append_json_string(bytes, out);
  return out;
}

}  // namespace commands
