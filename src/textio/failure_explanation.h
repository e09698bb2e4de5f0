// What the box of a diagnostic tells the operator below its numbered line:
// what happened, where, and what to do, in the operator's language. The log
// and the console keep the diagnostic as it is; only the box shown says more.
//
// This layer knows message codes, units and connected names; what a failure
// means for a measurement file, a typed name or the merged file is known
// above it. So the words come from an explainer that the run is started
// with (Runtime::explainer), called through this interface.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/file_error.h"
#include "textio/connection.h"
#include "textio/message_code.h"
#include "textio/traceback_text.h"

namespace textio {

// When in the run the failure came.
enum class FailureMoment {
  running,              // a statement of the run failed
  exit_step,            // a file could not be closed as the run ended
  processor_exception,  // a processor exception on the dialog thread
};

struct ExplainedFailure {
  MessageCode code;
  // The unit concerned; null when there is none.
  const Connection* connection = nullptr;
  // The connection's saved system error, taken before its own box cleared
  // it: a sharing violation is told from other open failures by it.
  platform::FileErrorKind saved_error = platform::FileErrorKind::none;
  // The saved error names what it is about itself (several names that
  // match but for case).
  bool saved_error_has_own_text = false;
  FailureMoment moment = FailureMoment::running;
  // False after a processor exception, which may have left the allocator's
  // lock held, and for a shortage of memory: only texts prepared
  // beforehand, filled without the heap.
  bool heap_usable = true;
};

class FailureExplainer {
 public:
  // Adds the explanation to `out`: code page 932 text, each line ended with
  // "\n". Adds nothing when it has nothing to say. Runs on the thread that
  // failed, before the box is shown.
  virtual void explain(const ExplainedFailure& failure, TextBuffer& out) = 0;

 protected:
  ~FailureExplainer() = default;
};

// Adds a pattern with its values put in as the program's messages have
// them (platform/message_pattern.h). Takes no memory from
// the heap. In code page 932 the byte of "%" is never part of a double-byte
// character.
void add_filled(TextBuffer& out, std::string_view pattern,
                std::initializer_list<std::string_view> values);

}  // namespace textio
