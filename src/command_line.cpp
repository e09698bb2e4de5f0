#include "command_line.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "check/check_command.h"
#include "commands/options.h"
#include "commands/shown_name.h"
#include "commands/synopses.h"
#include "dialog/full_name.h"
#include "platform/helper_program.h"
#include "platform/human_text.h"
#include "platform/messages.h"

#ifndef MAPMERGE_VERSION
#define MAPMERGE_VERSION "0"
#endif

namespace cli {
namespace {

struct Option {
  std::string_view short_name;
  std::string_view long_name;
  Action action;
};

constexpr Option kOptions[] = {
    {"-h", "--help", Action::help},
    {"-V", "--version", Action::version},
};

constexpr std::string_view kVersion =
    "mapmerge " MAPMERGE_VERSION
    "\n"
    "Copyright (C) 2026 the mapmerge developers\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// A line for people on standard error; when standard error cannot take it,
// there is no one left to tell.
void report_error(std::string_view text) {
  (void)platform::write_human_text(platform::StandardStream::error, text);
}

// Writes the text to standard output and makes sure it got there: a full
// disk or a closed pipe shows only when the buffer is flushed.
int print(std::string_view text) {
  if (platform::write_human_text(platform::StandardStream::output, text)) return 0;
  report_error(platform::tr("mapmerge: write error: %s\n", {std::strerror(errno)}));
  return 1;
}

// The check's report, written to standard output as it comes.
class StandardOutputReport final : public check::ReportSink {
 public:
  bool put(std::string_view lines) override { return print(lines) == 0; }
};

}  // namespace

Request parse_command_line(int argc, char** argv) {
  if (argc <= 1) return {Action::run_dialog, {}};
  const std::string_view first = argv[1];
  // --check, --merge and --plot read the arguments after them themselves.
  if (first == "--check") return {Action::check, first};
  if (first == "--merge") return {Action::merge, first};
  if (first == "--plot") return {Action::plot, first};
  for (const Option& option : kOptions) {
    if (first != option.short_name && first != option.long_name) continue;
    // An option takes nothing after it.
    if (argc > 2) return {Action::usage_error, argv[2]};
    return {option.action, first};
  }
  return {Action::usage_error, first};
}

int print_help(const std::string& drive_d_folder) {
  return print(help_text(drive_d_folder));
}

int print_version() {
  return print(kVersion);
}

int usage_error(std::string_view argument) {
  const std::string usage = platform::tr(
      "mapmerge: unexpected argument '%s'; usage: mapmerge [-h | --help | -V | --version | %s | "
      "%s | %s]\n",
      {commands::escaped_name(argument), platform::tr(commands::check_synopsis),
       platform::tr(commands::merge_synopsis), platform::tr(commands::plot_synopsis)});
  report_error(usage);
  return 2;
}

int run_plot_helper(char** argv) {
  std::string tried;
  const platform::FileError error =
      platform::run_helper_in_place(MAPMERGE_HELPER_FOLDER, MAPMERGE_PLOT_HELPER, argv, tried);
  // TRANSLATORS: the first %s is the path of the program tried, the second
  // the system's reason.
  report_error(platform::tr("mapmerge: --plot: the program that draws, %s, cannot be started: %s\n",
                            {tried, error.text()}));
  return 1;
}

int run_check(int argc, char** argv, platform::HostFileSystem& files,
              const platform::Environment& env) {
  const std::vector<std::string_view> arguments = commands::arguments_after_command(argc, argv);
  // The data folder's host folder, its steps matched as a typed name's are.
  check::DataFolder folder{std::string(dialog::data_folder), std::nullopt};
  if (const platform::Location location = files.locate(dialog::data_folder); !location.error) {
    folder.host_path = location.path;
    if (!folder.host_path->ends_with('/')) *folder.host_path += '/';
  }
  StandardOutputReport report;
  const check::CommandResult result =
      check::run_check_command(arguments, files, env, folder, report);
  report_error(result.errors);
  return result.exit_status;
}

}  // namespace cli
