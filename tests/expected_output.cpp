/*
 * Builds the bytes a mapmerge run is expected to write, from layout rules alone: code page 932
 * text through iconv, 12-column integers, 80-column console lines and 32-byte file names.
 * Transcript appends console lines in dialog order, and each method returns *this so that calls
 * chain; file and written are compositions of file_named, created and count. merged_layout and
 * compact_layout turn Record lists into file bytes, while sample_record, shifted and joined build
 * the records a test expects, with shifted applying the 40000-per-position time offset in 32-bit
 * wraparound.
 */
#include "expected_output.h"

#include <iconv.h>

#include <stdexcept>
#include <string>

namespace e2e {
namespace {

constexpr std::string_view crlf = "\r\n";
constexpr std::string_view data_folder_name = "d:\\data\\map\\";
constexpr std::int32_t time_shift = 40000;

}  // namespace

std::string cp932(std::string_view utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("iconv cannot convert UTF-8 to CP932");
  }
  std::string in(utf8);
  // The output buffer is twice the input plus a margin, so a single iconv call should convert the
  // whole text.
  std::string out(in.size() * 2 + 4, '\0');
  char* in_next = in.data();
  std::size_t in_left = in.size();
  char* out_next = out.data();
  std::size_t out_left = out.size();
  const std::size_t result = iconv(converter, &in_next, &in_left, &out_next, &out_left);
  iconv_close(converter);
  // A leftover input count catches a conversion that stopped part way, whether on a character with
  // no CP932 form or on a full buffer.
  if (result == static_cast<std::size_t>(-1) || in_left != 0) {
    throw std::runtime_error("no code page 932 form for: " + in);
  }
  // out_left counts the unwritten tail bytes, which are cut off here.
  out.resize(out.size() - out_left);
  return out;
}

std::string integer_field(std::int32_t value) {
  std::string digits = std::to_string(value);  // "-" then the digits for a negative value
  // An int32 gives at most 11 characters (" -2147483648" needs one blank), so this guard cannot
  // fire for any int32 value; -1 becomes ten blanks then "-1".
  if (digits.size() > 12) throw std::logic_error("integer wider than its field");
  return std::string(12 - digits.size(), ' ') + digits;
}

std::string console_line(std::string_view text) {
  // 79 text bytes plus the lead blank fill exactly 80 columns, before CR LF.
  if (text.size() > 79) throw std::logic_error("console text longer than one line");
  std::string line = " ";
  line += text;
  line += crlf;
  return line;
}

std::string full_name(std::string_view typed, std::string_view extension) {
  if (typed.size() > 12 || typed.find(' ') != std::string_view::npos || extension.size() != 4) {
    throw std::logic_error("full_name expects a short name without blanks");
  }
  std::string name(data_folder_name);
  name += typed;
  name += extension;
  // The folder is 12 bytes and the name at most 12 plus a 4-byte extension, so resize only pads:
  // "abc" with ".txt" is 19 bytes plus 13 blanks.
  name.resize(32, ' ');
  return name;
}

const DialogTexts& dialog_texts() {
  // A function-local static is built once, on the first call, so an iconv failure throws from that
  // call.
  static const DialogTexts texts{
      std::string(55, '+'),
      cp932("このプログラムは連続的に計測された60誘導点AT,STTの、"),
      cp932("複数のファイルを1つのファイルに統合するものです。"),
      cp932("動かす前に＊.txtまたは＊.STTがドライブd:のフォルダ"),
      cp932("\\data\\mapにあることを確認してください。"),
      cp932("どのタイプですか？(1: xxx.txt, 2: xxx.stt):"),
      cp932("統合するファイル数を入れてください。(1--30):"),
      cp932("作成される統合後ファイル名をを入れてください。"),
      cp932("それぞれのファイル名（統合前） (xxx.txt or xxx.stt):"),
      cp932("を読み込みました。"),
      cp932("このファイルを作成しますか？ yes or no (1/0)  :"),
      cp932("を作成しました。"),
  };
  return texts;
}

Transcript& Transcript::opening() {
  const DialogTexts& t = dialog_texts();
  // banner_rule appears twice, framing the four about lines above the kind question.
  for (const std::string* text : {&t.banner_rule, &t.about_1, &t.about_2, &t.about_3, &t.about_4,
                                  &t.banner_rule, &t.kind_question}) {
    bytes_ += console_line(*text);
  }
  return *this;
}

Transcript& Transcript::cycle_start() {
  bytes_ += console_line(dialog_texts().count_question);
  bytes_ += console_line(dialog_texts().merged_name_question);
  return *this;
}

Transcript& Transcript::source_question() {
  bytes_ += console_line(dialog_texts().source_name_question);
  return *this;
}

Transcript& Transcript::file_named(std::string_view source_name) {
  source_question();
  bytes_ += console_line(std::string(source_name) + dialog_texts().read_report);
  return *this;
}

Transcript& Transcript::count(std::int32_t value) {
  bytes_ += console_line("na: " + integer_field(value));
  return *this;
}

Transcript& Transcript::file(std::string_view source_name, std::int32_t record_count) {
  return file_named(source_name).count(record_count);
}

Transcript& Transcript::confirm(std::string_view merged_name) {
  bytes_ += console_line(dialog_texts().confirm_question + std::string(merged_name));
  return *this;
}

Transcript& Transcript::created(std::string_view merged_name) {
  bytes_ += console_line(std::string(merged_name) + dialog_texts().created_report);
  return *this;
}

Transcript& Transcript::written(std::string_view merged_name, std::int32_t merged_count) {
  return created(merged_name).count(merged_count);
}

std::string logged_diagnostic(int number, std::string_view message) {
  // The CR before CR LF is the log's own doubling of the line end.
  return "tixo: severe (" + std::to_string(number) + "): " + std::string(message) + "\r\r\n";
}

std::string logged_diagnostic(int number, std::string_view message, int unit,
                              std::string_view file) {
  return logged_diagnostic(number, std::string(message) + ", unit " + std::to_string(unit) +
                                       ", file " + std::string(file));
}

std::string merged_layout(const std::vector<Record>& records) {
  std::string file = integer_field(static_cast<std::int32_t>(records.size()));
  file += crlf;
  for (const Record& record : records) {
    file += integer_field(record.time);
    file += crlf;
    // Value line k (1 to 11) holds channels 6k-5 to 6k; the last one 61 to 64.
    for (int line = 1; line <= 11; ++line) {
      for (int channel = 6 * line - 5; channel <= 6 * line && channel <= 64; ++channel) {
        file += integer_field(record.values[channel - 1]);
      }
      file += crlf;
    }
  }
  return file;
}

std::string compact_layout(const std::vector<Record>& records, LineEnd line_end) {
  const std::string_view end = line_end == LineEnd::crlf ? crlf : "\n";
  // Unlike merged_layout, there is no padding: each number is written in its plain decimal form.
  std::string file = std::to_string(records.size());
  file += end;
  for (const Record& record : records) {
    file += std::to_string(record.time);
    file += end;
    for (std::size_t channel = 0; channel < record.values.size(); ++channel) {
      if (channel != 0) file += ' ';
      file += std::to_string(record.values[channel]);
    }
    file += end;
  }
  return file;
}

Record sample_record(int seed) {
  Record record;
  // seed 1 gives time -463, and channel 5 gives -1005, since every fifth channel is negated.
  record.time = seed * 37 - 500;
  for (int channel = 1; channel <= 64; ++channel) {
    const int value = seed * 1000 + channel;
    record.values[channel - 1] = channel % 5 == 0 ? -value : value;
  }
  return record;
}

std::vector<Record> sample_records(int count, int first_seed) {
  std::vector<Record> records;
  for (int i = 0; i < count; ++i) records.push_back(sample_record(first_seed + i));
  return records;
}

std::vector<Record> shifted(std::vector<Record> records, int file_position) {
  const auto shift =
      static_cast<std::uint32_t>(time_shift) * static_cast<std::uint32_t>(file_position - 1);
  for (Record& record : records) {
    // Converting back to int32 takes the value modulo 2^32, so a time above INT_MAX wraps to a
    // negative value.
    record.time = static_cast<std::int32_t>(static_cast<std::uint32_t>(record.time) + shift);
  }
  return records;
}

std::vector<Record> joined(const std::vector<std::vector<Record>>& lists) {
  std::vector<Record> all;
  for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
  return all;
}

}  // namespace e2e
