// The helper program that carries out `mapmerge --plot`. mapmerge runs it in
// its own place with the same arguments, so that only a plot loads Cairo's
// libraries; it is not meant to be started by hand.
#include <string_view>

#include "platform/environment.h"
#include "platform/helper_program.h"
#include "platform/host_file_system.h"
#include "platform/human_text.h"
#include "platform/messages.h"
#include "platform/resource_limits.h"
#include "platform/standard_descriptors.h"
#include "plot/plot_command.h"

int main(int argc, char** argv) {
  // mapmerge's check that this program can be started at all under the
  // limits it runs with (platform/helper_program.h).
  if (argc == 2 && argv[1] == platform::helper_start_check) return 0;
  if (!platform::ensure_standard_descriptors(platform::ClosedOutput::refused)) return 1;
  platform::meet_resource_limits_with_errors();
  static platform::HostEnvironment environment;
  platform::start_messages(environment, MAPMERGE_LOCALE_FOLDER);
  platform::start_human_text(environment);
  if (argc < 2 || std::string_view(argv[1]) != "--plot") {
    (void)platform::write_human_text(
        platform::StandardStream::error,
        platform::tr("mapmerge-plot: runs for mapmerge --plot; use that\n"));
    return 2;
  }
  static platform::HostFileSystem files(environment);
  return plot::plot_main(argc, argv, files, environment);
}
