// The text of --help, in English and in Japanese (UTF-8).
#include <string>

#include "command_line.h"

namespace cli {
namespace {

constexpr const char* kEnglish[] = {
    "Usage: mapmerge [OPTION]\n"
    "       mapmerge --check [--kind=txt|stt] [FILE...]\n"
    "Merge measurement files into one merged file, in a dialog in Japanese.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version, copyright and licence and exit\n"
    "  --check        read measurement files as a merge would and report each\n"
    "                 fault at its line and column; merges nothing (without\n"
    "                 FILE: every .txt and .stt file of the data folder)\n"
    "\n"
    "Without an option mapmerge runs the dialog. It asks for the file kind\n"
    "(1: .txt, 2: .stt), the number of files, the name of the merged file and\n"
    "the name of each measurement file, then asks to confirm (1 writes the\n"
    "file, 0 starts the naming over). Type each name without folder and\n"
    "extension (run01, not run01.txt): every file lies in the data folder\n"
    "d:\\data\\map\\. The files are laid end to end on one time axis (the time\n"
    "values of the n-th file are raised by 40000 x (n - 1)).\n"
    "\n"
    "Drive d: is the folder ",
    "\n"
    "so the data folder is ",
    "/data/map/\n"
    "\n"
    "Environment:\n"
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
    "  COLUMNS            width of message boxes when the terminal does not tell\n"
    "\n"
    "A scripted run:\n"
    "  TIXO_ACCEPT=answers.txt TIXO_TYPE=console.txt \\\n"
    "  TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 TIXO_DIAGNOSTIC_LOG_FILE=diag.log \\\n"
    "  MAPMERGE_DRIVE_D=/path/to/drive mapmerge </dev/null\n"
    "\n"
    "Exit status: 0 when the merged file was written, 1 after a failure or\n"
    "when the window was closed (end of input, Ctrl-C) before the run ended,\n"
    "2 for a wrong command line.\n"
    "\n"
    "See mapmerge(1) for the whole guide.\n",
};

constexpr const char* kJapanese[] = {
    "使い方: mapmerge [オプション]\n"
    "       mapmerge --check [--kind=txt|stt] [ファイル...]\n"
    "計測ファイルを 1 つの統合ファイルにまとめます (日本語の対話式)。\n"
    "\n"
    "  -h, --help     この説明を表示して終了する\n"
    "  -V, --version  版、著作権、ライセンスを表示して終了する\n"
    "  --check        計測ファイルを統合と同じように読み、誤りを行と桁で示す。\n"
    "                 統合はしない (ファイル指定なしではデータフォルダーの\n"
    "                 .txt と .stt をすべて調べる)\n"
    "\n"
    "オプションなしで起動すると対話が始まります。ファイルの種類 (1: .txt、\n"
    "2: .stt)、ファイル数、統合ファイルの名前、各計測ファイルの名前を順に\n"
    "尋ね、最後に確認します (1 で書き込み、0 で名前の入力からやり直し)。\n"
    "名前はフォルダーと拡張子を付けずに入力します (run01.txt ではなく\n"
    "run01)。ファイルはすべてデータフォルダー d:\\data\\map\\ にあります。\n"
    "ファイルは 1 本の時間軸に順に並べられます (n 番目のファイルの時刻には\n"
    "40000 x (n - 1) が加えられます)。\n"
    "\n"
    "ドライブ d: はフォルダー ",
    "\n"
    "したがってデータフォルダーは ",
    "/data/map/\n"
    "\n"
    "環境変数:\n"
    "  MAPMERGE_DRIVE_D   ドライブ d: とするフォルダー (ドライブ X: なら\n"
    "                     MAPMERGE_DRIVE_X)。mapmerge が作ることはない\n"
    "  XDG_DATA_HOME, HOME  MAPMERGE_DRIVE_D がないとき、ドライブ d: は\n"
    "                     ${XDG_DATA_HOME:-$HOME/.local/share}/mapmerge/drives/d\n"
    "                     (ないときは data/map フォルダーとともに作られる)\n"
    "  TIXO_ACCEPT        回答をこのファイルから読む (コードページ 932)\n"
    "  TIXO_TYPE          対話の行を端末でなくこのファイルに書く\n"
    "                     (コードページ 932、CR LF)\n"
    "  TIXO_DIAGNOSTIC_LOG_FILE         診断をすべてこのファイルに追記する\n"
    "  TIXO_DISABLE_DIAGNOSTIC_DISPLAY  診断をボックスに表示しない\n"
    "  TIXO_DISABLE_STACK_TRACE         診断にトレースバックを付けない\n"
    "  TIXO_FULL_SRC_FILE_SPEC          トレースバックのソースファイルを\n"
    "                                   フルパスで示す\n"
    "  TIXO_ENABLE_VERBOSE_STACK_TRACE  トレースバックを呼び出しごとの\n"
    "                                   ブロック (アドレス付き) で示す\n"
    "  TIXO_RUN_FLAWED_PENTIUM          起動時の検査で除算に欠陥のある\n"
    "                                   プロセッサーと分かっても実行する\n"
    "  TIXO_NOERROR_DIALOGS             受け付けるが、このシステムは独自の\n"
    "                                   エラーボックスを出さないので効果はない\n"
    "  (TIXO_ のスイッチは、値が y、Y、t、T で始まるか 0 以外の数のとき有効)\n"
    "  LC_ALL, LC_MESSAGES, LANG        日本語のロケール (ja...) ではこの説明と\n"
    "                                   終了時の確認が日本語になる\n"
    "  COLUMNS            端末が幅を伝えないときのメッセージボックスの幅\n"
    "\n"
    "スクリプトでの実行:\n"
    "  TIXO_ACCEPT=answers.txt TIXO_TYPE=console.txt \\\n"
    "  TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 TIXO_DIAGNOSTIC_LOG_FILE=diag.log \\\n"
    "  MAPMERGE_DRIVE_D=/path/to/drive mapmerge </dev/null\n"
    "\n"
    "終了ステータス: 統合ファイルを書き込めたら 0、失敗したとき、または\n"
    "実行の終わる前にウィンドウが閉じられたとき (入力の終わり、Ctrl-C) は 1、\n"
    "コマンド行の誤りは 2。\n"
    "\n"
    "詳しくは mapmerge(1) を参照してください。\n",
};

std::string fill(const char* const (&pieces)[3], const std::string& drive_d_folder) {
  return pieces[0] + drive_d_folder + pieces[1] + drive_d_folder + pieces[2];
}

}  // namespace

std::string help_text(int code_page, const std::string& drive_d_folder) {
  return code_page == 932 ? fill(kJapanese, drive_d_folder) : fill(kEnglish, drive_d_folder);
}

}  // namespace cli
