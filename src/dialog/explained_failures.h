// What the box of a failure of the dialog tells the operator below the
// diagnostic: what happened, where, and what to do, in the operator's
// language. The diagnostic itself, the log and the console stay as they
// are; only the box shown says more.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "textio/failure_explanation.h"

namespace dialog {

class DialogExplainer final : public textio::FailureExplainer {
 public:
  // Looks up now the texts that a failure must find without the heap (a
  // processor exception, the end of the run, a shortage of memory): make
  // it once the language of the messages is chosen.
  explicit DialogExplainer(platform::FileSystem& files);

  void explain(const textio::ExplainedFailure& failure, textio::TextBuffer& out) override;

 private:
  // Composed with the heap: a typed name, a measurement file's contents,
  // an answer, a file held elsewhere. Empty when there is nothing to say.
  std::string explain_running(const textio::ExplainedFailure& failure);
  // From the texts prepared beforehand only, without the heap.
  void explain_prepared(const textio::ExplainedFailure& failure, textio::TextBuffer& out) const;

  platform::FileSystem& files_;
  // Code page 932 patterns, each of whole lines; "%s" is a file's name.
  struct Prepared {
    std::string program_fault;
    std::string merged_not_written;
    std::string merged_incomplete;
    std::string no_merged_file;
    std::string run_again;
    std::string measurement_file_unchanged;
    std::string merged_not_closed;
    std::string out_of_memory;
  } prepared_;
};

}  // namespace dialog
