/*
 * Composes the words a failure's box adds for the merge dialog, using either text built on the
 * heap or text prepared when the explainer was made. explain first tries explain_running, but only
 * while the heap is usable and the run is still running; a shortage of memory while composing
 * throws ShortageOfMemory, which explain catches. An empty result, a caught shortage, or any other
 * moment leads to explain_prepared, which only copies the Prepared patterns or fills a file's name
 * into them with textio::add_filled. Both paths read the dialog's state through dialog_progress.
 */
#include "dialog/explained_failures.h"

#include <optional>
#include <string_view>

#include "datafiles/measurement_file.h"
#include "dialog/box_text.h"
#include "dialog/merge_dialog.h"
#include "dialog/name_explanation.h"
#include "dialog/read_explanation.h"
#include "platform/resource_limits.h"
#include "textio/units.h"

namespace dialog {
namespace {

using textio::ExplainedFailure;
using textio::FailureMoment;
using textio::MessageCode;
namespace msg = textio::msg;

// Memory the heap cannot give while the words are composed: they are left
// out, and the prepared ones said instead.
struct ShortageOfMemory {};
// Passed to MemoryShortageScope in explain, so a shortage while composing leaves explain_running
// by this throw and reaches the catch there.
[[noreturn]] void throw_shortage() {
  throw ShortageOfMemory{};
}

// These are failures about a typed name's file; explain_running sends them to explain_typed_name
// only for the measurement file or the merged file.
bool is_name_failure(MessageCode code) {
  return code == msg::file_not_found || code == msg::permission_denied ||
         code == msg::cannot_overwrite || code == msg::file_name_error;
}

// These are failures met while reading values; only the measurement file and the console input
// unit get words for them.
bool is_read_failure(MessageCode code) {
  return code == msg::syntax_error || code == msg::conversion_error || code == msg::end_of_file ||
         code == msg::record_too_long || code == msg::read_error;
}

// A full name as the dialog keeps it, without its padding.
std::string_view unpadded(std::string_view name) {
  // Trailing blanks are dropped, e.g. "ab  " gives "ab"; an empty name or one of blanks only gives
  // an empty view.
  const std::size_t end = name.find_last_not_of(' ');
  return name.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// Each explanation is made of whole lines, so several of them can be joined or added one after
// another.
std::string line(std::string text) {
  return text + "\n";
}

// An open that failed for a reason the system gave (30): the file held by
// another program, or by this run, or several names that match but for
// case, or the system's own reason.
std::string explain_open_failure(const ExplainedFailure& failure, platform::FileSystem& files) {
  const textio::Connection& c = *failure.connection;
  // Any system error other than a sharing violation keeps the system's own reason, which the
  // earlier box shows.
  if (failure.saved_error != platform::FileErrorKind::sharing_violation) {
    return line(box_message(platform::tr_noop("The file %s cannot be opened: the box before this "
                                              "one gives the system's reason."),
                            {c.name}));
  }
  // A sharing violation that brought its own text is explained as names matching but for case;
  // this is tested before the merged-file case.
  if (failure.saved_error_has_own_text) {
    return line(box_message(platform::tr_noop("Several files in the folder match %s when upper "
                                              "and lower case are not told apart; the box before "
                                              "this one names them."),
                            {c.name})) +
           line(box_message(platform::tr_noop("Type the name exactly as one of them is written, "
                                              "or rename them, then run the merge again.")));
  }
  // A measurement file whose identity equals that of the file on unit 8 is this run's own merged
  // file. The comparison is by identity, not by name. If unit 8 gives no identity, the optional
  // stays empty and the test fails.
  if (c.unit == datafiles::measurement_unit) {
    const std::optional<platform::FileIdentity> merged = textio::file_identity(8);
    const platform::Location location = files.locate(c.name);
    if (merged && location.identity == merged) {
      return line(box_message(platform::tr_noop("The file %s is this run's merged file: it cannot "
                                                "also be read as a measurement file."),
                              {c.name})) +
             line(box_message(platform::tr_noop("Run the merge again and give the merged file "
                                                "another name.")));
    }
  }
  // Any remaining sharing violation is put down to another program holding the file.
  return line(box_message(platform::tr_noop("Another program holds the file %s open, so it "
                                            "cannot be opened now."),
                          {c.name})) +
         line(box_message(platform::tr_noop("Close the file in that program (an editor, a "
                                            "spreadsheet, another mapmerge), then run the merge "
                                            "again.")));
}

}  // namespace

// Every pattern is translated and converted here, while the heap is usable, so a later failure
// only has to copy or fill one.
DialogExplainer::DialogExplainer(platform::FileSystem& files) : files_(files) {
  // The patterns keep their "%s": the name is put in when the run fails.
  prepared_.program_fault =
      line(box_message(platform::tr_noop("The program stopped on an error of its own (a processor "
                                         "exception), not on an error in your files.")));
  prepared_.merged_not_written = line(box_message(
      platform::tr_noop("The merged file %s was not written: it holds what it held before "
                        "(nothing, if it is new).")));
  prepared_.merged_incomplete = line(box_message(platform::tr_noop(
      "The merged file %s may be incomplete: it was being written. Do not use it.")));
  prepared_.no_merged_file = line(box_message(platform::tr_noop("No merged file was written.")));
  prepared_.run_again = line(box_message(
      platform::tr_noop("Run the merge again. If this happens again, keep the text of this box for "
                        "whoever looks after mapmerge.")));
  prepared_.measurement_file_unchanged =
      line(box_message(platform::tr_noop("The measurement file %s could not be closed as the run "
                                         "ended. It was only read, and is unchanged.")));
  prepared_.merged_not_closed = line(box_message(platform::tr_noop(
      "The merged file %s could not be written to its end (the disk may be full, or the drive "
      "gone): it is incomplete. Do not use it; make room on the disk, then run the merge "
      "again.")));
  prepared_.out_of_memory =
      line(box_message(platform::tr_noop("The computer has too little memory free for the merge. "
                                         "Close other programs, then run the merge again.")));
}

void DialogExplainer::explain(const ExplainedFailure& failure, textio::TextBuffer& out) {
  // New text is composed only for a failure while running with a usable heap; processor exceptions
  // and the exit step go straight to the prepared texts.
  if (failure.heap_usable && failure.moment == FailureMoment::running) {
    try {
      // Within this scope, a shortage of memory calls throw_shortage, and the catch below turns it
      // into the prepared words.
      const platform::MemoryShortageScope shortage(throw_shortage);
      const std::string words = explain_running(failure);
      // An empty string means nothing specific to say; the prepared texts are tried instead, and
      // they may add nothing either.
      if (!words.empty()) {
        out.add(words);
        return;
      }
    } catch (const ShortageOfMemory&) {
    }
  }
  explain_prepared(failure, out);
}

std::string DialogExplainer::explain_running(const ExplainedFailure& failure) {
  const MessageCode code = failure.code;
  const DialogProgress progress = dialog_progress();
  const textio::Connection* c = failure.connection;
  // Without a connection, only an array-bounds failure gets words. While appending, the words
  // concern the merged store; while reading a time value, they are given against the source file
  // being read.
  if (c == nullptr) {
    if (code != msg::array_bounds) return {};
    if (progress.step == DialogStep::appending) return explain_full_merge(progress);
    if (progress.step == DialogStep::reading_time) {
      return explain_file_reading(code, unpadded(progress.source_name), nullptr, progress);
    }
    return {};
  }
  // These two flags pick which typed name, the source name or the merged name, the name
  // explanation is given.
  const bool measurement_file = c->unit == datafiles::measurement_unit;
  const bool merged_file = c->unit == 8;
  if (is_name_failure(code) && (measurement_file || merged_file)) {
    return explain_typed_name(
        code, *c, measurement_file ? progress.source_name : progress.merged_name, files_);
  }
  // An open failure is explained whatever the unit.
  if (code == msg::open_failure) return explain_open_failure(failure, files_);
  if (measurement_file && is_read_failure(code)) {
    return explain_file_reading(code, c->name, c, progress);
  }
  // A read failure on the console input is explained as a fault in the operator's answer.
  if (c->unit == textio::console_input_unit && is_read_failure(code)) {
    return explain_answer(code, *c);
  }
  return {};
}

void DialogExplainer::explain_prepared(const ExplainedFailure& failure,
                                       textio::TextBuffer& out) const {
  const DialogProgress progress = dialog_progress();
  // This is empty before any merged name was made, and that chooses no_merged_file below.
  const std::string_view merged = unpadded(progress.merged_name);
  const bool writing = progress.step == DialogStep::writing_merged;
  const textio::Connection* c = failure.connection;
  const int unit = c != nullptr ? c->unit : 0;
  // After a processor exception, the merged file is called incomplete if the fault came while
  // writing it, and not written otherwise.
  if (failure.moment == FailureMoment::processor_exception) {
    out.add(prepared_.program_fault);
    if (merged.empty()) {
      out.add(prepared_.no_merged_file);
    } else {
      textio::add_filled(out, writing ? prepared_.merged_incomplete : prepared_.merged_not_written,
                         {merged});
    }
    out.add(prepared_.run_again);
    return;
  }
  // A failure counts as closing at the exit step, or on a close or write error. In the test, a
  // failed close during writing_merged gives merged_not_closed; a failed close after another name
  // is given, with the step back at asking, gives merged_not_written.
  const bool closing = failure.moment == FailureMoment::exit_step ||
                       failure.code == msg::close_error || failure.code == msg::write_error;
  if (unit == 8 && closing) {
    if (writing) {
      textio::add_filled(out, prepared_.merged_not_closed, {c->name});
    } else {
      textio::add_filled(out, prepared_.merged_not_written, {c->name});
    }
    return;
  }
  // A measurement file is only read, so a failure at the exit step is reported as leaving it
  // unchanged.
  if (unit == datafiles::measurement_unit && failure.moment == FailureMoment::exit_step) {
    textio::add_filled(out, prepared_.measurement_file_unchanged, {c->name});
    return;
  }
  // Any other failure adds words only when memory ran out; otherwise the box keeps just its
  // diagnostic.
  if (failure.code == msg::out_of_memory) out.add(prepared_.out_of_memory);
}

}  // namespace dialog
