// End-to-end: the whole text of --help, in English and in Japanese, against
// a copy kept here, so that any change to it shows and is made on purpose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

// The help text with "{drive}" where the folder of drive d: goes.
const std::string english_help = R"(Usage: mapmerge [OPTION]
       mapmerge --check [--kind=txt|stt] [FILE...]
       mapmerge --check --record=RECORD
       mapmerge --merge -o OUTPUT [--force] [--format=merged|csv] [--record=RECORD] FILE...
       mapmerge --plot -o PICTURE [--force] [--title=TEXT] [--scale=own|common] [--merged] FILE...
Merge measurement files into one merged file, in a dialog in Japanese.

  -h, --help     show this help and exit
  -V, --version  show the version, copyright and licence and exit
  --check        read measurement files as a merge would and report each
                 fault at its line and column; merges nothing. The FILEs
                 are one merge in the order given; a folder (without FILE:
                 the data folder) is two merges, its .txt files and its
                 .stt files (--kind=txt|stt: that kind only). With
                 --record=RECORD: whether the files of a merge's record are
                 unchanged, one line a file (exit status 1 when one is not)
  --merge        merge the FILEs (host paths, - for standard input) in the
                 order given, by the dialog's rules, into OUTPUT without a
                 dialog; every file is checked first, and OUTPUT is written
                 whole or not at all (a temporary .NAME.mapmerge-XXXXXX
                 beside it, renamed when complete)
    -o OUTPUT    the output; - writes to standard output
    --force      replace an OUTPUT that exists (otherwise exit status 1)
    --format=merged|csv  the merged file's layout, or comma-separated
                 values: file,file_time,time,ch1,...,ch64, one line a record
                 (without it: CSV for an OUTPUT named *.csv)
    --record=RECORD  also write a record of the merge (JSON): each input
                 and the output with its SHA-256, the warnings
  --plot         draw the merge of the FILEs as a picture: one panel per
                 channel, each on its own scale (--scale=common: one scale
                 for all), the seams between the files marked, flat
                 channels shaded; PICTURE's extension
                 (.png, .svg, .pdf) chooses the format, --title=TEXT its
                 heading (else the file names), --force replaces a PICTURE
                 that exists; nothing is written when a file would not merge
    --merged     FILE is one merged file (a merge's output, up to 1000
                 records); a file begins where the time rises by 20000
                 (half the 40000 shift) or more

Without an option mapmerge runs the dialog. It asks for the file kind
(1: .txt, 2: .stt), the number of files, the name of the merged file and
the name of each measurement file, then asks to confirm (1 writes the
file, 0 starts the naming over). Type each name without folder and
extension (run01, not run01.txt): every file lies in the data folder
d:\data\map\. The files are laid end to end on one time axis (the time
values of the n-th file are raised by 40000 x (n - 1)).

Drive d: is the folder {drive}
so the data folder is {drive}/data/map/

Environment:
  MAPMERGE_DRIVE_D   host folder of drive d: (of any drive X: MAPMERGE_DRIVE_X);
                     never created by mapmerge
  XDG_DATA_HOME, HOME  without MAPMERGE_DRIVE_D, drive d: is
                     ${XDG_DATA_HOME:-$HOME/.local/share}/mapmerge/drives/d,
                     made with its data/map folder when missing
  TIXO_ACCEPT        read the answers from this file (code page 932)
  TIXO_TYPE          write the dialog's lines to this file (code page 932,
                     CR LF) instead of the terminal
  TIXO_DIAGNOSTIC_LOG_FILE         append every diagnostic to this file
  TIXO_DISABLE_DIAGNOSTIC_DISPLAY  do not show a diagnostic in a box
  TIXO_DISABLE_STACK_TRACE         leave the traceback out of a diagnostic
  TIXO_FULL_SRC_FILE_SPEC          show source files in a traceback with
                                   their full path
  TIXO_ENABLE_VERBOSE_STACK_TRACE  one block per call in a traceback, with
                                   its addresses
  TIXO_RUN_FLAWED_PENTIUM          run even when the start-up check finds a
                                   processor whose division is flawed
  TIXO_NOERROR_DIALOGS             accepted; this system shows no error boxes
                                   of its own, so there is nothing to suppress
  (A TIXO_ switch is on when its value starts with y, Y, t or T, or is a
  number other than 0.)
  LC_ALL, LC_MESSAGES, LANG        a Japanese locale (ja...) gives this help
                                   and the end-of-run prompt in Japanese
  COLUMNS            width of message boxes when the terminal does not tell

A scripted run:
  TIXO_ACCEPT=answers.txt TIXO_TYPE=console.txt \
  TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 TIXO_DIAGNOSTIC_LOG_FILE=diag.log \
  MAPMERGE_DRIVE_D=/path/to/drive mapmerge </dev/null

Exit status: 0 when the merged file was written, 1 after a failure or
when the window was closed (end of input, Ctrl-C) before the run ended,
2 for a wrong command line. --merge: 0 when OUTPUT was written, 1 when not.

See mapmerge(1) for the whole guide.
)";

// The same help as shown under a Japanese locale, with the same "{drive}" marks where the drive
// folder goes. It is not a line-for-line translation: its LC_ALL entry says that everything shown
// except diagnostics and the dialog's questions turns Japanese, where the English entry names only
// this help and the end-of-run prompt.
const std::string japanese_help = R"(使い方: mapmerge [オプション]
       mapmerge --check [--kind=txt|stt] [ファイル...]
       mapmerge --check --record=記録
       mapmerge --merge -o 出力 [--force] [--format=merged|csv] [--record=記録] ファイル...
       mapmerge --plot -o 画像 [--force] [--title=見出し] [--scale=own|common] [--merged] ファイル...
計測ファイルを 1 つの統合ファイルにまとめます (日本語の対話式)。

  -h, --help     この説明を表示して終了する
  -V, --version  版、著作権、ライセンスを表示して終了する
  --check        計測ファイルを統合と同じように読み、誤りを行と桁で示す。
                 統合はしない。指定したファイルは指定の順で 1 回の統合と
                 して調べる。フォルダー (ファイル指定なしではデータ
                 フォルダー) は .txt と .stt を別々の統合として調べる
                 (--kind=txt|stt でその種類だけ)。--record=記録 を付けると、
                 統合の記録にあるファイルが変わっていないかを 1 ファイル
                 1 行で示す (変わったものがあれば終了ステータス 1)
  --merge        ファイル (Linux のパス、- は標準入力) を指定の順に対話と
                 同じ規則で統合し、対話なしで出力に書く。先にすべての
                 ファイルを調べ、出力は全部書くか何も書かないかのどちらか
                 (横の一時ファイル .名前.mapmerge-XXXXXX を書き終えてから
                 名前を変える)
    -o 出力      出力するファイル。- なら標準出力に書く
    --force      既にある出力を置き換える (指定がなければ終了ステータス 1)
    --format=merged|csv  統合ファイルの形式、またはカンマ区切り:
                 file,file_time,time,ch1,...,ch64 の見出しと 1 レコード 1 行
                 (指定がなければ、名前が .csv の出力は CSV)
    --record=記録  統合の記録 (JSON) も書く: 各入力と出力の SHA-256、警告
  --plot         ファイルを統合した結果を図に描く。チャンネルごとに 1 枠、
                 縦軸は枠ごと (--scale=common で全枠共通)。ファイルの継ぎ目
                 に線を引き、値の変わらないチャンネルは網掛けする。画像の
                 拡張子 (.png、.svg、.pdf) で形式を、--title=見出し で
                 見出しを選ぶ (なければファイル名)。--force で既にある画像を
                 置き換える。統合できないファイルがあれば何も書かない
    --merged     ファイルは統合ファイル 1 つ (統合の出力、1000 レコード
                 まで)。時刻が 20000 (ずらし 40000 の半分) 以上増えた
                 ところからを次のファイルとする

オプションなしで起動すると対話が始まります。ファイルの種類 (1: .txt、
2: .stt)、ファイル数、統合ファイルの名前、各計測ファイルの名前を順に
尋ね、最後に確認します (1 で書き込み、0 で名前の入力からやり直し)。
名前はフォルダーと拡張子を付けずに入力します (run01.txt ではなく
run01)。ファイルはすべてデータフォルダー d:\data\map\ にあります。
ファイルは 1 本の時間軸に順に並べられます (n 番目のファイルの時刻には
40000 x (n - 1) が加えられます)。

ドライブ d: はフォルダー {drive} です。
データフォルダーは {drive}/data/map/ です。

環境変数:
  MAPMERGE_DRIVE_D   ドライブ d: とするフォルダー (ドライブ X: なら
                     MAPMERGE_DRIVE_X)。mapmerge が作ることはない
  XDG_DATA_HOME, HOME  MAPMERGE_DRIVE_D がないとき、ドライブ d: は
                     ${XDG_DATA_HOME:-$HOME/.local/share}/mapmerge/drives/d
                     (ないときは data/map フォルダーとともに作られる)
  TIXO_ACCEPT        回答をこのファイルから読む (コードページ 932)
  TIXO_TYPE          対話の行を端末でなくこのファイルに書く
                     (コードページ 932、CR LF)
  TIXO_DIAGNOSTIC_LOG_FILE         診断をすべてこのファイルに追記する
  TIXO_DISABLE_DIAGNOSTIC_DISPLAY  診断をボックスに表示しない
  TIXO_DISABLE_STACK_TRACE         診断にトレースバックを付けない
  TIXO_FULL_SRC_FILE_SPEC          トレースバックのソースファイルを
                                   フルパスで示す
  TIXO_ENABLE_VERBOSE_STACK_TRACE  トレースバックを呼び出しごとの
                                   ブロック (アドレス付き) で示す
  TIXO_RUN_FLAWED_PENTIUM          起動時の検査で除算に欠陥のある
                                   プロセッサーと分かっても実行する
  TIXO_NOERROR_DIALOGS             受け付けるが、このシステムは独自の
                                   エラーボックスを出さないので効果はない
  (TIXO_ のスイッチは、値が y、Y、t、T で始まるか 0 以外の数のとき有効)
  LC_ALL, LC_MESSAGES, LANG        日本語のロケール (ja...) では、診断と対話の
                                   質問を除く表示が日本語になる
  COLUMNS            端末が幅を伝えないときのメッセージボックスの幅

スクリプトでの実行:
  TIXO_ACCEPT=answers.txt TIXO_TYPE=console.txt \
  TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 TIXO_DIAGNOSTIC_LOG_FILE=diag.log \
  MAPMERGE_DRIVE_D=/path/to/drive mapmerge </dev/null

終了ステータス: 統合ファイルを書き込めたら 0、失敗したとき、または
実行の終わる前にウィンドウが閉じられたとき (入力の終わり、Ctrl-C) は 1、
コマンド行の誤りは 2。--merge は出力を書けたら 0、書けなかったら 1。

詳しくは mapmerge(1) を参照してください。
)";

// Returns the help text with every "{drive}" replaced by the drive folder. The text is taken by
// value, so the shared constants stay as written and each run gets its own copy. For example,
// "{drive}/data/map/" with drive "/tmp/r/d" becomes "/tmp/r/d/data/map/".
std::string with_drive(std::string text, const std::string& drive) {
  // The mark is seven bytes; replace() swaps exactly those seven for the whole drive string,
  // whatever its length.
  const std::string mark = "{drive}";
  // Each search starts at "at" and not at the front, so the text already handled is never scanned
  // again. When no mark is left, find() returns npos and the loop ends; a text with no mark comes
  // back unchanged.
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    // The replacement changes the string's length, so any position found before this call would no
    // longer be valid; the next search starts from the updated "at".
    text.replace(at, mark.size(), drive);
    // Skipping past the inserted folder keeps a drive path that itself contains "{drive}" from
    // being found and replaced again, which would never end. With drive "/x/{drive}", one mark
    // becomes "/x/{drive}" and the search resumes after it.
    at += drive.size();
  }
  // The English text has two marks and the Japanese text two, so each expected text names the
  // folder twice.
  return text;
}

// Runs --help once per language and requires the output to match the kept copy byte for byte. Any
// changed, added or removed character fails, including spacing and line breaks, so an edit to the
// help must be made in these strings too.
TEST(e2eHelpText, IsTheWholeTextInEitherLanguage) {
  // One language to check: the environment entry that picks it and the text expected for it.
  struct Case {
    // A whole "NAME=value" entry, passed as one string in the run's environment list.
    const char* locale;
    // A reference to one of the namespace-level strings, which exist for the whole program, so the
    // table holds no copies of the long texts.
    const std::string& text;
  };
  // LANG=C gives the English text. The Japanese case sets only LANG, so this relies on LC_ALL and
  // LC_MESSAGES not being set for the run.
  const Case cases[] = {{"LANG=C", english_help}, {"LANG=ja_JP.UTF-8", japanese_help}};
  // Both languages run in the same test; the locale is streamed into each failure message to show
  // which one broke.
  for (const Case& c : cases) {
    // Each case gets a fresh ScriptedRun, so each run has its own drive folder, and that folder is
    // what gets substituted below.
    ScriptedRun run;
    // Only --help is passed and no answers are scripted: the help must come out and the program
    // exit without the dialog starting.
    const RunResult result = run.run({.arguments = {"--help"}, .environment = {c.locale}});
    // Exit status 0 is the help's own success; a wrong command line would give 2, as the help text
    // itself states.
    EXPECT_EQ(result.exit_status, 0) << c.locale;
    // The help is checked in the window output, not the console transcript. Expected text is built
    // from run.drive() as a string, so the folder named in the help must match the run's drive
    // path exactly, byte for byte.
    EXPECT_TRUE(same_bytes(result.window, with_drive(c.text, run.drive().string()))) << c.locale;
  }
}

}  // namespace
}  // namespace e2e
