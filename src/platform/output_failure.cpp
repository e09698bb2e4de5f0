// The words of a failed output's message, the same on every system.
#include <string>

#include "platform/messages.h"
#include "platform/output_file.h"

namespace platform {

std::string step_text(OutputStep step) {
  switch (step) {
    case OutputStep::none:
      break;
    case OutputStep::refusing_block_device:
      // TRANSLATORS: the whole reason, after "did not write OUTPUT: " or
      // "the picture cannot be written: ", when the output named is a disk
      // or a partition (/dev/sdb, /dev/loop0).
      return tr("a block device is never an output");
    case OutputStep::opening:
      // TRANSLATORS: this and the four below: the step at which writing an
      // output failed, between "did not write OUTPUT: " and the system's
      // reason.
      return tr("opening");
    case OutputStep::making_temporary:
      return tr("making the temporary file");
    case OutputStep::writing:
      return tr("writing");
    case OutputStep::flushing:
      return tr("flushing to the disk");
    case OutputStep::renaming:
      return tr("renaming into place");
  }
  return "";
}

std::string failure_text(const OutputResult& result) {
  if (result.step == OutputStep::refusing_block_device) return step_text(result.step);
  return step_text(result.step) + ": " + result.error.text();
}

}  // namespace platform
