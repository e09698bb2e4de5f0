// What a run of mapmerge is expected to produce, built from the layout rules
// of its console lines and of its merged file, independently of the program's
// own writer: every console line is a blank, the text and CR LF; an integer
// stands right-aligned in 12 columns; a full file name is a 32-byte field; a
// merged record is a time line and eleven value lines of at most six fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// How the lines of a written file end.
enum class LineEnd { crlf, lf };

// One measurement record: a time value and 64 channel values.
struct Record {
  std::int32_t time = 0;
  std::array<std::int32_t, 64> values{};

  bool operator==(const Record&) const = default;
};

// UTF-8 text converted to code page 932 bytes. Throws std::runtime_error when
// a character has no code page 932 form.
std::string cp932(std::string_view utf8);

// The extensions that the kind answers 1 and 2 select, and the four NUL bytes
// that stand in their place after any other answer.
inline constexpr std::string_view txt_extension = ".txt";
inline constexpr std::string_view stt_extension = ".stt";
inline constexpr std::string_view no_extension{"\0\0\0\0", 4};

// An integer in its 12-column field: blanks, "-" for a negative value, digits.
std::string integer_field(std::int32_t value);

// One console line: the lead blank, the text (at most 79 bytes), CR LF.
std::string console_line(std::string_view text);

// The 32-byte full name of a typed name (code page 932 bytes, no blank, at
// most 12 bytes): the data folder, the name, the 4-byte extension, blanks.
std::string full_name(std::string_view typed, std::string_view extension);

// The dialog's fixed texts as code page 932 bytes.
struct DialogTexts {
  std::string banner_rule;
  std::string about_1;
  std::string about_2;
  std::string about_3;
  std::string about_4;
  std::string kind_question;
  std::string count_question;
  std::string merged_name_question;
  std::string source_name_question;
  std::string read_report;
  std::string confirm_question;
  std::string created_report;
};
const DialogTexts& dialog_texts();

// The console file of a run, line by line in the order the dialog shows them.
class Transcript {
 public:
  // The banner and the kind question.
  Transcript& opening();
  // The file count question and the merged name question of a cycle.
  Transcript& cycle_start();
  // The name question of a measurement file.
  Transcript& source_question();
  // The name question of a measurement file and the report that names it.
  Transcript& file_named(std::string_view source_name);
  // The "na: " line with a count.
  Transcript& count(std::int32_t value);
  // A measurement file read whole: file_named and its count.
  Transcript& file(std::string_view source_name, std::int32_t record_count);
  // The confirmation question with the merged file's name.
  Transcript& confirm(std::string_view merged_name);
  // The report that the merged file is being created.
  Transcript& created(std::string_view merged_name);
  // The end of a run that writes its merged file: the report and the count.
  Transcript& written(std::string_view merged_name, std::int32_t merged_count);

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A diagnostic line as the diagnostic log holds it: "tixo: severe (N): ",
// the message, for a unit-related failure ", unit U, file F", then CR LF with
// the log's own CR before the LF (the log writes every LF as CR LF).
std::string logged_diagnostic(int number, std::string_view message);
std::string logged_diagnostic(int number, std::string_view message, int unit,
                              std::string_view file);

// The bytes of a merged file holding these records (also a valid measurement
// file): the count line, then per record its time line and value lines.
std::string merged_layout(const std::vector<Record>& records);

// A measurement file in a compact layout: the count, then per record the time
// value on its own line and all 64 channel values on one line.
std::string compact_layout(const std::vector<Record>& records, LineEnd line_end = LineEnd::lf);

// A record with time and channel values derived from the seed, negative ones
// among them, so that the records of a test differ from one another.
Record sample_record(int seed);
std::vector<Record> sample_records(int count, int first_seed);

// The records of the file at this position of a cycle (1 upwards) as the
// merged store holds them: every time value raised by 40000 per position
// after the first, wrapping around in 32 bits.
std::vector<Record> shifted(std::vector<Record> records, int file_position);

// Records of several lists, one after another.
std::vector<Record> joined(const std::vector<std::vector<Record>>& lists);

}  // namespace e2e
