// Start-up of mapmerge: the window thread (this one, once the dialog runs)
// waits for the signals that close the window; the dialog thread runs the
// start-up checks and then the whole merge dialog.
#include <string>
#include <string_view>

#include "command_line.h"
#include "dialog/explained_failures.h"
#include "dialog/full_name.h"
#include "dialog/merge_dialog.h"
#include "merge/merge_command.h"
#include "platform/default_drive.h"
#include "platform/environment.h"
#include "platform/host_file_system.h"
#include "platform/host_window.h"
#include "platform/human_text.h"
#include "platform/messages.h"
#include "platform/one_heap.h"
#include "platform/resource_limits.h"
#include "platform/standard_descriptors.h"
#include "platform/window_thread.h"
#include "textio/end_of_run.h"
#include "textio/failure.h"
#include "textio/startup_checks.h"

namespace {

// The program's base name, without folder and extension: the caption of the
// end-of-run prompt.
std::string base_name(const char* argv0) {
  std::string_view name = argv0 != nullptr ? argv0 : "mapmerge";
  // Windows names the program with "\" separators.
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name.empty() ? std::string("mapmerge") : std::string(name);
}

// The dialog thread's entry routine: tracebacks end here. Memory the heap
// cannot give is a failure of the run here, "insufficient virtual memory".
[[gnu::noinline]] void run_dialog_thread() {
  const platform::MemoryShortageScope shortage(textio::raise_out_of_memory);
  textio::run_startup_checks();
  dialog::run_merge_dialog();
}

// A thread the program needs and cannot have: one line, and status 1.
// `line` is the line's message, with the reason for its value.
int thread_not_started(const char* line, const platform::ThreadStart& start) {
  (void)platform::write_human_text(platform::StandardStream::error,
                                   platform::tr(line, {start.failure}));
  return 1;
}

// The check of files, on a thread made as the dialog thread is: with the
// memory a merge has left, a file that a merge could not hold for lack of
// memory does not pass the check either.
int run_check_on_thread(int argc, char** argv, platform::HostFileSystem& files,
                        const platform::Environment& environment) {
  struct Call {
    int argc;
    char** argv;
    platform::HostFileSystem& files;
    const platform::Environment& environment;
    int status = 1;
  } call{argc, argv, files, environment};
  const platform::ThreadStart started = platform::run_on_thread_like_dialogs(
      [](void* data) {
        Call& c = *static_cast<Call*>(data);
        c.status = cli::run_check(c.argc, c.argv, c.files, c.environment);
      },
      &call);
  return started ? call.status
                 : thread_not_started(
                       platform::tr_noop("mapmerge: cannot start the check thread: %s\n"), started);
}

}  // namespace

int main(int argc, char** argv) {
  const cli::Request request = cli::parse_command_line(argc, argv);
  // The dialog's window writes to standard output, whatever stands there.
  // What the commands print must reach someone: a write to a standard
  // output that was closed fails for them, as it would have.
  const platform::ClosedOutput closed_output = request.action == cli::Action::run_dialog
                                                   ? platform::ClosedOutput::discarded
                                                   : platform::ClosedOutput::refused;
  if (!platform::ensure_standard_descriptors(closed_output)) return 1;
  platform::meet_resource_limits_with_errors();
  static platform::HostEnvironment environment;
  platform::start_messages(environment, MAPMERGE_LOCALE_FOLDER);
  // The lines the program writes for people, in the locale's set: the
  // commands' and a thread's that cannot be started.
  platform::start_human_text(environment);
  static platform::HostFileSystem files(environment);

  switch (request.action) {
    case cli::Action::help:
      return cli::print_help(
          files.drive_folder(dialog::data_drive)
              .value_or("(no folder: set " + platform::drive_variable(dialog::data_drive) + ")"));
    case cli::Action::version:
      return cli::print_version();
    case cli::Action::check:
      platform::use_one_heap();
      return run_check_on_thread(argc, argv, files, environment);
    case cli::Action::plot:
      return cli::run_plot_helper(argv);
    case cli::Action::merge:
      return merge::merge_main(argc, argv, files, environment);
    case cli::Action::usage_error:
      return cli::usage_error(request.argument);
    case cli::Action::run_dialog:
      break;
  }

  platform::make_missing_default_drive(files, environment, dialog::data_drive,
                                       dialog::data_folder_on_drive());
  platform::use_one_heap();
  platform::block_window_signals();
  platform::TextWindow& window = platform::host_window(environment);
  // What the box of a failure adds for the operator.
  static dialog::DialogExplainer explainer(files);
  textio::Runtime runtime{&window, &files, &environment, base_name(argv[0])};
  runtime.explainer = &explainer;
  textio::start_run(runtime);

  if (const platform::ThreadStart started =
          platform::start_dialog_thread(run_dialog_thread, textio::end_run_after_fault);
      !started) {
    return thread_not_started(platform::tr_noop("mapmerge: cannot start the dialog thread: %s\n"),
                              started);
  }
  platform::run_window_thread(window);
}
