/*
 * Composes the JSON record of a merge by hand and reads it back through parse_json. ObjectWriter
 * places the comma, line feed and indent between members. append_array nests one ObjectWriter per
 * item, and a nested object starts on the text that raw returns, so every level shares one string
 * and must be closed before its parent writes its next member. Reading takes only the members the
 * check needs and refuses a record without names, paths or digests; any other member that is
 * missing or of the wrong kind becomes zero or empty.
 */
#include "commands/merge_record.h"

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "commands/json_text.h"
#include "commands/json_value.h"

namespace commands {
namespace {

// Writes the members of one object, each on its own line at one indent.
class ObjectWriter {
 public:
  // Writes the opening brace at once and holds `out` by reference, so the string must outlive the
  // writer; `indent` is where the members go, and the closing brace goes two spaces less.
  ObjectWriter(std::string& out, std::string indent) : out_(out), indent_(std::move(indent)) {
    out_ += "{\n";
  }

  void string(std::string_view name, std::string_view value) {
    append_json_string(value, next(name));
  }
  // A path or a digest, or null for the standard stream that has none.
  void string_or_null(std::string_view name, std::string_view value) {
    // An empty value stands for a standard stream; read_path turns the null back into an empty
    // path.
    if (value.empty()) {
      next(name) += "null";
    } else {
      string(name, value);
    }
  }
  template <typename Integer>
  void number(std::string_view name, Integer value) {
    next(name) += std::to_string(value);
  }
  // A member whose value the caller appends to the returned text.
  std::string& raw(std::string_view name) { return next(name); }

  void close() {
    out_ += '\n';
    // Members at "    " close at "  ", and the top object at "  " closes at column 0; no line feed
    // follows, since the caller's next member or its own closing supplies it.
    out_.append(indent_.size() >= 2 ? indent_.substr(2) : "");
    out_ += '}';
  }

 private:
  std::string& next(std::string_view name) {
    if (!first_) out_ += ",\n";
    first_ = false;
    out_ += indent_;
    append_json_string(name, out_);
    out_ += ": ";
    return out_;
  }

  std::string& out_;
  std::string indent_;
  bool first_ = true;
};

// An array of objects, each written by `member_lines`, at one indent.
template <typename Item, typename Write>
void append_array(std::string& out, const std::vector<Item>& items, const std::string& indent,
                  Write write) {
  if (items.empty()) {
    out += "[]";
    return;
  }
  out += "[\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += indent;
    // Each item's members go two spaces deeper than its brace, and close puts the brace back at
    // `indent`.
    ObjectWriter object(out, indent + "  ");
    write(object, items[i]);
    object.close();
    out += i + 1 < items.size() ? ",\n" : "\n";
  }
  out.append(indent.substr(2));
  out += ']';
}

bool in_range(std::int64_t value, std::int64_t low, std::int64_t high) {
  return value >= low && value <= high;
}

// The path member of a file: a string, or null for a standard stream.
bool read_path(const JsonValue& file, std::string& path) {
  const JsonValue* value = file.member("path");
  if (value == nullptr) return false;
  // Null is a standard stream: accepted, leaving `path` as it was, which is empty for a fresh
  // entry; an empty string or any other kind, such as a number, is refused below.
  if (value->kind == JsonValue::Kind::null) return true;
  if (value->kind != JsonValue::Kind::string || value->text.empty()) return false;
  path = value->text;
  return true;
}

// What the check needs of a file: its name, its path and, when it has a
// path, its digest.
bool read_file(const JsonValue& file, std::string& name, std::string& path, std::string& sha256) {
  const std::optional<std::string> given = file.string_member("name");
  if (!given || !read_path(file, path)) return false;
  name = *given;
  const std::optional<std::string> digest = file.string_member("sha256");
  if (digest) sha256 = *digest;
  // The digest is required only with a path, so a standard stream passes without one.
  return path.empty() || digest;
}

template <typename Integer>
Integer integer_or_zero(const JsonValue& object, std::string_view name) {
  const std::optional<std::int64_t> value = object.integer_member(name);
  // A missing, non-integer or out-of-int64 value gives zero, and so does a negative value for an
  // unsigned field such as size.
  if (!value || (std::is_unsigned_v<Integer> && *value < 0)) return Integer{};
  return static_cast<Integer>(*value);
}

}  // namespace

std::string iso8601_utc(std::int64_t seconds) {
  // Days since 1970-01-01 to the civil date (proleptic Gregorian).
  std::int64_t days = seconds / 86400;
  // Division truncates toward zero, so for -1 second days is 0 and in_day is -1; the correction
  // makes it day -1 at 86399 seconds, 23:59:59 on the day before.
  std::int64_t in_day = seconds % 86400;
  if (in_day < 0) {
    in_day += 86400;
    --days;
  }
  // Shifts the count to days since 1 March of year 0, so each year runs from March and February,
  // with its leap day, comes last. Eras are 400-year cycles of 146097 days, and flooring negative
  // counts keeps day_of_era within 0 to 146096.
  const std::int64_t shifted = days + 719468;
  const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const std::int64_t day_of_era = shifted - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_index = (5 * day_of_year + 2) / 153;
  const std::int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
  // Example, seconds 0: shifted 719468, era 4, day_of_era 135080, year_of_era 369, day_of_year
  // 306, month_index 10, so day 1 of month 1. Being January, it belongs to the next year: 369 +
  // 1600 + 1 = 1970.
  const std::int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  char text[128];  // room for any 64-bit fields, so none is ever cut
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                static_cast<long long>(year), static_cast<long long>(month),
                static_cast<long long>(day), static_cast<long long>(in_day / 3600),
                static_cast<long long>(in_day / 60 % 60), static_cast<long long>(in_day % 60));
  return text;
}

std::string record_json(const MergeRecord& record) {
  std::string out;
  ObjectWriter top(out, "  ");
  top.string("program", "mapmerge");
  top.string("version", record.version);
  top.string("made", record.made);
  append_array(top.raw("inputs"), record.inputs, "    ",
               [](ObjectWriter& object, const RecordedInput& input) {
                 object.string("name", input.name);
                 object.string_or_null("path", input.path);
                 object.number("size", input.size);
                 object.string_or_null("sha256", input.sha256);
                 object.number("records", input.records);
                 object.number("first_time", input.first_time);
                 object.number("last_time", input.last_time);
                 object.number("shift", input.shift);
               });
  // The nested writer starts on the same string right after the "output" name, and it must be
  // closed before top writes "warnings".
  ObjectWriter output(top.raw("output"), "    ");
  output.string("name", record.output.name);
  output.string_or_null("path", record.output.path);
  output.string("format", record.output.format);
  output.number("records", record.output.records);
  output.number("size", record.output.size);
  output.string("sha256", record.output.sha256);
  output.close();
  append_array(top.raw("warnings"), record.warnings, "    ",
               [](ObjectWriter& object, const RecordedWarning& warning) {
                 object.number("input", warning.input);
                 object.number("line", warning.line);
                 object.number("column", warning.column);
                 object.string("text", warning.text);
               });
  top.close();
  out += '\n';
  return out;
}

std::optional<MergeRecord> read_record(std::string_view text, std::string& error) {
  const std::optional<JsonValue> json = parse_json(text, error);
  if (!json) return std::nullopt;
  const JsonValue* inputs = json->member("inputs");
  const JsonValue* output = json->member("output");
  // An "output" of another kind than an object gets past this test but fails in read_file, where
  // the name lookup finds nothing.
  if (inputs == nullptr || inputs->kind != JsonValue::Kind::array || output == nullptr) {
    error = "\"inputs\" or \"output\" is missing";
    return std::nullopt;
  }
  MergeRecord record;
  record.version = json->string_member("version").value_or("");
  record.made = json->string_member("made").value_or("");
  for (const JsonValue& item : inputs->items) {
    RecordedInput input;
    if (!read_file(item, input.name, input.path, input.sha256)) {
      // Every earlier input was pushed, so size + 1 is the failing input's position counted from
      // 1.
      error =
          "input " + std::to_string(record.inputs.size() + 1) + " lacks its name, path or SHA-256";
      return std::nullopt;
    }
    input.size = integer_or_zero<std::uint64_t>(item, "size");
    const auto time = [&item](std::string_view name) {
      const std::optional<std::int64_t> value = item.integer_member(name);
      // Records and the three times must fit int32; anything else, such as 3000000000, reads as 0.
      return value && in_range(*value, INT32_MIN, INT32_MAX) ? static_cast<std::int32_t>(*value)
                                                             : 0;
    };
    input.records = time("records");
    input.first_time = time("first_time");
    input.last_time = time("last_time");
    input.shift = time("shift");
    record.inputs.push_back(std::move(input));
  }
  RecordedOutput& recorded = record.output;
  if (!read_file(*output, recorded.name, recorded.path, recorded.sha256)) {
    error = "the output lacks its name, path or SHA-256";
    return std::nullopt;
  }
  recorded.format = output->string_member("format").value_or("");
  recorded.records = integer_or_zero<std::int32_t>(*output, "records");
  recorded.size = integer_or_zero<std::uint64_t>(*output, "size");
  // Without a "warnings" member the list stays empty, and any member missing from a warning reads
  // as 0 or an empty text.
  if (const JsonValue* warnings = json->member("warnings")) {
    for (const JsonValue& item : warnings->items) {
      RecordedWarning warning;
      warning.input = integer_or_zero<int>(item, "input");
      warning.line = integer_or_zero<std::int64_t>(item, "line");
      warning.column = integer_or_zero<std::int64_t>(item, "column");
      warning.text = item.string_member("text").value_or("");
      record.warnings.push_back(std::move(warning));
    }
  }
  return record;
}

}  // namespace commands
