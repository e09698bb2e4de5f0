/*
 * Builds box text for read failures met by the dialog. explain_file_reading covers a measurement
 * file that fails to read, explain_full_merge covers a merged store that cannot take the next
 * file, and explain_answer covers a console answer. explain_file_reading turns the dialog's
 * progress into a ReadStage and gets the line, column, description and note from
 * records::read_failure_place. It then writes the cause, the place, the text found there, the
 * note, and advice chosen from the code and the progress. text_at can only read the record the
 * connection holds now, so a place on any other line shows no text. Every line ends with "\n"
 * through line().
 */
#include "dialog/read_explanation.h"

#include <optional>
#include <string_view>

#include "dialog/box_text.h"
#include "records/read_failure_place.h"
#include "records/record_store.h"
#include "textio/free_reader.h"
#include "textio/record_input.h"

namespace dialog {
namespace {

using textio::MessageCode;
namespace msg = textio::msg;

// Time and channel values are placed by the current progress.record. Any other step, such as
// reading the count, is reported as the count with record 0.
records::ReadStage stage_of(const DialogProgress& progress) {
  using Part = records::ReadStage::Part;
  switch (progress.step) {
    case DialogStep::reading_time:
      return {Part::time, progress.record};
    case DialogStep::reading_values:
      return {Part::channel, progress.record};
    default:
      return {Part::count, 0};
  }
}

// The value that begins at a column of the connection's current record, up
// to the blank, comma or slash after it; nullopt when the place is not on
// that record (the file ended before it).
std::optional<std::string_view> text_at(const textio::Connection& connection,
                                        textio::InputPlace place) {
  // No text can be shown when the connection has no input bytes, when the place is on another line
  // than the one held, or when the column is 0, since columns start at 1.
  if (connection.input.bytes == nullptr || place.line != connection.input.line_number ||
      place.column == 0) {
    return std::nullopt;
  }
  const std::string_view record = textio::current_record(connection);
  // Because columns start at 1, a column equal to record.size() still names the last character;
  // only a column past the end fails.
  if (place.column > record.size()) return std::nullopt;
  // Example: in the record "12 3x4,5" column 4 gives "3x4,5", and the cut at the comma leaves
  // "3x4".
  std::string_view value = record.substr(place.column - 1);
  // When no blank, tab, comma or slash follows, find_first_of gives npos and the rest of the
  // record is kept.
  return value.substr(0, value.find_first_of(" \t,/"));
}

std::string line(std::string text) {
  return text + "\n";
}

// A full name as the dialog keeps it, without its padding.
std::string_view unpadded(std::string_view name) {
  // This trims the padding the same way typed_parts does, so an all-blank name becomes empty.
  const std::size_t end = name.find_last_not_of(' ');
  return name.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// The first line: what went wrong in which file.
std::string what_happened(MessageCode code, const std::string& name) {
  if (code == msg::syntax_error) {
    return box_message(platform::tr_noop("The measurement file %s cannot be read: a value in it "
                                         "is not a number."),
                       {name});
  }
  if (code == msg::conversion_error) {
    return box_message(platform::tr_noop("The measurement file %s cannot be read: a value in it "
                                         "is not a whole number from -2147483648 to 2147483647."),
                       {name});
  }
  if (code == msg::end_of_file) {
    return box_message(
        platform::tr_noop("The measurement file %s ends before all of its records were read."),
        {name});
  }
  if (code == msg::array_bounds) {
    return box_message(platform::tr_noop("The measurement file %s holds more records than a "
                                         "measurement file may."),
                       {name});
  }
  if (code == msg::record_too_long) {
    return box_message(platform::tr_noop("The file %s has a line too long to be read: it is not a "
                                         "measurement file."),
                       {name});
  }
  // A system read error has already been shown in its own box, so this line points back to it
  // instead of repeating the reason.
  if (code == msg::read_error) {
    return box_message(platform::tr_noop("The measurement file %s cannot be read: the box before "
                                         "this one gives the system's reason."),
                       {name});
  }
  // Codes not named above get this general wording.
  return box_message(platform::tr_noop("The measurement file %s cannot be read."), {name});
}

// The last line: what to do.
std::string what_to_do(MessageCode code, const DialogProgress& progress, bool merged_file) {
  // The end of input while still at the count step means nothing came before the count. At a later
  // step the count promised more records than the file holds, and that count is quoted back.
  if (code == msg::end_of_file) {
    if (progress.step == DialogStep::reading_count) {
      return box_message(
          platform::tr_noop("The file is empty, yet a measurement file begins with "
                            "its record count: run the merge again and name "
                            "another file."));
    }
    return box_message(platform::tr_noop("The count at the start of the file (%s) is more than the "
                                         "records in it: correct the count, or add the missing "
                                         "records, then run the merge again."),
                       {progress.record_count});
  }
  if (code == msg::array_bounds) {
    // merged_file is true when read_failure_place gave a note. In that case too many records is
    // put down to a merged file having been named, rather than to a measurement file that needs
    // splitting.
    if (merged_file) {
      return box_message(
          platform::tr_noop("Name only measurement files, not the merged file of "
                            "an earlier merge."));
    }
    return box_message(platform::tr_noop("Split the file into files of at most %s records each."),
                       {records::file_capacity});
  }
  if (code == msg::syntax_error || code == msg::conversion_error) {
    return box_message(
        platform::tr_noop("Correct that value in the file, then run the merge "
                          "again. \"mapmerge --check\" shows every such place of "
                          "the files at once."));
  }
  return box_message(
      platform::tr_noop("Check the file with \"mapmerge --check\", then run the "
                        "merge again."));
}

}  // namespace

std::string explain_file_reading(MessageCode code, std::string_view name,
                                 const textio::Connection* connection,
                                 const DialogProgress& progress) {
  // The place is derived from the code, the stage, the announced record count and where that count
  // was read. Its optional place, the where text and the note decide which lines follow.
  const records::ReadFailurePlace where = records::read_failure_place(
      code, stage_of(progress), progress.record_count, progress.count_place);
  std::string out = line(what_happened(code, std::string(name)));
  // Without a place there is no Where line and no found text, only the cause, any note, and the
  // advice.
  if (where.place) {
    const std::string line_number = std::to_string(where.place->line);
    const std::string column = std::to_string(where.place->column);
    // An empty description gives the shorter Where line with only the line and column.
    if (where.where.empty()) {
      out += line(
          box_message(platform::tr_noop("Where: line %1$s, column %2$s."), {line_number, column}));
    } else {
      out += line(box_message(platform::tr_noop("Where: line %1$s, column %2$s, %3$s."),
                              {line_number, column, box_from_utf8(where.where)}));
    }
    // The connection is null for array bounds while reading a time value. The found text is never
    // shown for a line too long to be read.
    if (connection != nullptr && code != msg::record_too_long) {
      if (const std::optional<std::string_view> found = text_at(*connection, *where.place)) {
        out +=
            line(box_message(platform::tr_noop("Found there: \"%s\""), {box_found_text(*found)}));
      } else if (code == msg::end_of_file) {
        out += line(box_message(platform::tr_noop("The file ends there.")));
      }
    }
  }
  if (!where.note.empty()) {
    // TRANSLATORS: a remark shown as a sentence of its own.
    out += line(box_message(platform::tr_noop("%s."), {box_from_utf8(as_sentence(where.note))}));
  }
  // The note's presence is passed on as the merged-file flag, so the advice for array bounds
  // follows the same note shown above.
  out += line(what_to_do(code, progress, !where.note.empty()));
  return out;
}

std::string explain_full_merge(const DialogProgress& progress) {
  // The position within the file being appended. For example, merged_count 1001 with merged_before
  // 600 gives record 401.
  const std::int32_t record = progress.merged_count - progress.merged_before;
  std::string out = line(box_message(
      platform::tr_noop("The files named so far hold more records than one merge may: at most %s."),
      {records::merged_capacity}));
  const std::string where = records::merge_full_where(record, progress.merged_count);
  out += line(
      box_message(platform::tr_noop("Where: file %1$s of the merge, %2$s, %3$s."),
                  {progress.file_index, unpadded(progress.source_name), box_from_utf8(where)}));
  out += line(box_message(platform::tr_noop("Merge fewer files at a time.")));
  return out;
}

std::string explain_answer(MessageCode code, const textio::Connection& connection) {
  // Answers that run out are reported without a place, since nothing wrong was typed.
  if (code == msg::end_of_file) {
    return line(box_message(platform::tr_noop("The answers ended before the dialog did."))) +
           line(box_message(platform::tr_noop("Run mapmerge again and answer every question.")));
  }
  if (code == msg::read_error) {
    // The answers come from a file (TIXO_ACCEPT) or the terminal, and the
    // system failed to read them: nothing was typed wrong.
    return line(box_message(platform::tr_noop("The answers cannot be read from %s: the box before "
                                              "this one gives the system's reason."),
                            {box_from_utf8(connection.name)})) +
           line(box_message(platform::tr_noop("Run mapmerge again once the answers can be read.")));
  }
  std::string out;
  // The found text is the value at the last value place on the record held now.
  const std::optional<std::string_view> found = text_at(connection, textio::last_value_place());
  // When nothing can be quoted, or the value there is empty, the sentence names no answer.
  if (found && !found->empty()) {
    out += line(box_message(platform::tr_noop("The answer \"%s\" is not a number."),
                            {box_found_text(*found)}));
  } else {
    out += line(box_message(platform::tr_noop("The answer typed is not a number.")));
  }
  out +=
      line(box_message(platform::tr_noop("Run mapmerge again and type a number where the "
                                         "dialog asks for one.")));
  return out;
}

}  // namespace dialog
