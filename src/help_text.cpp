// The text of --help, in the language of the program's messages: the
// English text is the catalog's message, one per paragraph, so that a
// translation keeps the paragraphs' layout and columns as it sees fit.
#include <string>

#include "command_line.h"
#include "commands/synopses.h"
#include "platform/messages.h"

namespace cli {

using platform::tr;

namespace {

// The usage lines: the program alone, then each command's synopsis, as the
// usage errors show them too.
std::string usage_lines() {
  // TRANSLATORS: the first line of --help; the commands' usage lines follow
  // it, each indented to line up with "mapmerge" here.
  std::string lines = tr("Usage: mapmerge [OPTION]\n");
  // The four synopses appear in this fixed order, and each is translated on its own, so the usage
  // errors that show them use the same catalog messages.
  for (const char* synopsis : {commands::check_synopsis, commands::check_record_synopsis,
                               commands::merge_synopsis, commands::plot_synopsis}) {
    // The seven spaces match the width of "Usage: " on the first line, so each "mapmerge" starts
    // in the same column as the one above it. A translation of the first line that changes that
    // width does not move these lines.
    lines += "       mapmerge " + tr(synopsis) + "\n";
  }
  // The result ends with "\n" after the last synopsis, and the caller then appends the one-line
  // description straight after it.
  return lines;
}

}  // namespace

// drive_d_folder is put into the fourth paragraph twice, through %1$s. main passes the host folder
// of drive d: when there is one, and otherwise a parenthesised note naming the variable to set, so
// the text reads as "Drive d: is the folder (no folder: ...)".
std::string help_text(const std::string& drive_d_folder) {
  // Each element is a separate catalog message, translated when the array is built, except that
  // the first one joins the usage lines with the one-line description after them. Splitting the
  // help into paragraphs lets a translation lay out each paragraph while the order stays as
  // written here. Every paragraph ends in "\n", which the loop below relies on to place blank
  // lines.
  const std::string paragraphs[] = {
      // TRANSLATORS: the paragraphs of --help, in the order shown. Keep each
      // line within 80 columns (a Japanese character takes two).
      usage_lines() +
          tr("Merge measurement files into one merged file, in a dialog in Japanese.\n"),
      tr("  -h, --help     show this help and exit\n"
         "  -V, --version  show the version, copyright and licence and exit\n"
         "  --check        read measurement files as a merge would and report each\n"
         "                 fault at its line and column; merges nothing. The FILEs\n"
         "                 are one merge in the order given; a folder (without FILE:\n"
         "                 the data folder) is two merges, its .txt files and its\n"
         "                 .stt files (--kind=txt|stt: that kind only). With\n"
         "                 --record=RECORD: whether the files of a merge's record are\n"
         "                 unchanged, one line a file (exit status 1 when one is not)\n"
         "  --merge        merge the FILEs (host paths, - for standard input) in the\n"
         "                 order given, by the dialog's rules, into OUTPUT without a\n"
         "                 dialog; every file is checked first, and OUTPUT is written\n"
         "                 whole or not at all (a temporary .NAME.mapmerge-XXXXXX\n"
         "                 beside it, renamed when complete)\n"
         "    -o OUTPUT    the output; - writes to standard output\n"
         "    --force      replace an OUTPUT that exists (otherwise exit status 1)\n"
         "    --format=merged|csv  the merged file's layout, or comma-separated\n"
         "                 values: file,file_time,time,ch1,...,ch64, one line a record\n"
         "                 (without it: CSV for an OUTPUT named *.csv)\n"
         "    --record=RECORD  also write a record of the merge (JSON): each input\n"
         "                 and the output with its SHA-256, the warnings\n"
         "  --plot         draw the merge of the FILEs as a picture: one panel per\n"
         "                 channel, each on its own scale (--scale=common: one scale\n"
         "                 for all), the seams between the files marked, flat\n"
         "                 channels shaded; PICTURE's extension\n"
         "                 (.png, .svg, .pdf) chooses the format, --title=TEXT its\n"
         "                 heading (else the file names), --force replaces a PICTURE\n"
         "                 that exists; nothing is written when a file would not merge\n"
         "    --merged     FILE is one merged file (a merge's output, up to 1000\n"
         "                 records); a file begins where the time rises by 20000\n"
         "                 (half the 40000 shift) or more\n"),
      tr("Without an option mapmerge runs the dialog. It asks for the file kind\n"
         "(1: .txt, 2: .stt), the number of files, the name of the merged file and\n"
         "the name of each measurement file, then asks to confirm (1 writes the\n"
         "file, 0 starts the naming over). Type each name without folder and\n"
         "extension (run01, not run01.txt): every file lies in the data folder\n"
         "d:\\data\\map\\. The files are laid end to end on one time axis (the time\n"
         "values of the n-th file are raised by 40000 x (n - 1)).\n"),
      // TRANSLATORS: %1$s is the host folder of drive d:, shown twice.
      tr("Drive d: is the folder %1$s\n"
         "so the data folder is %1$s/data/map/\n",
         {drive_d_folder}),
      tr("Environment:\n"
         "  MAPMERGE_DRIVE_D   host folder of drive d: (of any drive X: MAPMERGE_DRIVE_X);\n"
         "                     never created by mapmerge\n"
         "  XDG_DATA_HOME, HOME  without MAPMERGE_DRIVE_D, drive d: is\n"
         "                     ${XDG_DATA_HOME:-$HOME/.local/share}/mapmerge/drives/d,\n"
         "                     made with its data/map folder when missing\n"
         "  TIXO_ACCEPT        read the answers from this file (code page 932)\n"
         "  TIXO_TYPE          write the dialog's lines to this file (code page 932,\n"
         "                     CR LF) instead of the terminal\n"
         "  TIXO_DIAGNOSTIC_LOG_FILE         append every diagnostic to this file\n"
         "  TIXO_DISABLE_DIAGNOSTIC_DISPLAY  do not show a diagnostic in a box\n"
         "  TIXO_DISABLE_STACK_TRACE         leave the traceback out of a diagnostic\n"
         "  TIXO_FULL_SRC_FILE_SPEC          show source files in a traceback with\n"
         "                                   their full path\n"
         "  TIXO_ENABLE_VERBOSE_STACK_TRACE  one block per call in a traceback, with\n"
         "                                   its addresses\n"
         "  TIXO_RUN_FLAWED_PENTIUM          run even when the start-up check finds a\n"
         "                                   processor whose division is flawed\n"
         "  TIXO_NOERROR_DIALOGS             accepted; this system shows no error boxes\n"
         "                                   of its own, so there is nothing to suppress\n"
         "  (A TIXO_ switch is on when its value starts with y, Y, t or T, or is a\n"
         "  number other than 0.)\n"
         "  LC_ALL, LC_MESSAGES, LANG        a Japanese locale (ja...) gives this help\n"
         "                                   and the end-of-run prompt in Japanese\n"
         "  COLUMNS            width of message boxes when the terminal does not tell\n"),
      tr("A scripted run:\n"
         "  TIXO_ACCEPT=answers.txt TIXO_TYPE=console.txt \\\n"
         "  TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 TIXO_DIAGNOSTIC_LOG_FILE=diag.log \\\n"
         "  MAPMERGE_DRIVE_D=/path/to/drive mapmerge </dev/null\n"),
      tr("Exit status: 0 when the merged file was written, 1 after a failure or\n"
         "when the window was closed (end of input, Ctrl-C) before the run ended,\n"
         "2 for a wrong command line. --merge: 0 when OUTPUT was written, 1 when not.\n"),
      tr("See mapmerge(1) for the whole guide.\n"),
  };
  // The paragraphs are joined here rather than written one by one, so that the caller gets the
  // whole text as a single string.
  std::string text;
  for (const std::string& paragraph : paragraphs) {
    // Since each paragraph already ends in "\n", this extra "\n" leaves one blank line between
    // paragraphs. The separator is skipped before the first paragraph, so the text does not start
    // with a blank line. An empty first paragraph would also suppress the separator before the
    // second, but the first always holds at least the usage line.
    if (!text.empty()) text += "\n";
    text += paragraph;
  }
  // The text ends with the last paragraph's own "\n" and no blank line after it. For example, with
  // three paragraphs "a\n", "b\n" and "c\n" the result is "a\n\nb\n\nc\n".
  return text;
}

}  // namespace cli
