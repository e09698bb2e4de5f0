#include "textio/diagnostic_traceback.h"

#include "platform/traceback.h"
#include "textio/runtime.h"

namespace textio {
namespace {

constexpr std::size_t traceback_rows = 20;

}  // namespace

void add_traceback_from(TextBuffer& out, const TracebackOrigin& origin) {
  platform::WalkOptions options;
  options.limit = traceback_rows;
  options.frame_hook = runtime().walk_hook;
  // The frames of a walk take some kilobytes; one diagnostic is made at a
  // time.
  static platform::StackWalk walk;
  if (origin.fault != nullptr) {
    platform::look_up_frames(origin.fault->stack, options, walk);
  } else {
    options.start_address = origin.raised_at;
    platform::walk_stack(options, walk);
  }
  const TracebackStyle style{environment_flag("TIXO_ENABLE_VERBOSE_STACK_TRACE"),
                             environment_flag("TIXO_FULL_SRC_FILE_SPEC")};
  add_traceback(out, walk.frames(), walk.faulted, style, origin.fault);
}

}  // namespace textio
