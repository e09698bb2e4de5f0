// End-to-end: the box of a failure, as the operator sees it on the screen,
// explains below the diagnostic's line what happened, where, and what to
// do, in the operator's language; the log keeps the diagnostic line alone.
// One table of failures, each with its box text in English and Japanese.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "expected_output.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A measurement file: the count, then per record its time value on a line
// and its 64 channel values, all 1, on the next. `channel_3_of_record_2`
// replaces one value, for a typo.
std::string measurement(int count, int records, const std::string& channel_3_of_record_2 = "1") {
  std::string text = std::to_string(count) + "\n";
  for (int r = 1; r <= records; ++r) {
    text += std::to_string(r * 10) + "\n";
    for (int c = 1; c <= 64; ++c) {
      text += r == 2 && c == 3 ? channel_3_of_record_2 : "1";
      text += c < 64 ? " " : "\n";
    }
  }
  return text;
}

// The lines of the box that shows the diagnostic, "| " taken off, from the
// blank line after the diagnostic's line to the blank line before the
// button: the explanation. Empty when there is no such box.
std::vector<std::string> explanation_in_box(const std::string& window) {
  std::vector<std::string> lines;
  std::istringstream in(window);
  bool in_box = false;
  bool after_line = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("| tixo: severe")) {
      in_box = true;
      continue;
    }
    if (!in_box) continue;
    if (line.starts_with("| [ ")) break;
    const std::string text = line.substr(line.starts_with("| ") ? 2 : 1);
    if (!after_line) {
      after_line = text.empty();
      continue;
    }
    lines.push_back(text);
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// Holds a write lock on a file, as another program that writes it does.
class HeldByAnotherProgram {
 public:
  explicit HeldByAnotherProgram(const fs::path& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &lock), 0);
  }
  ~HeldByAnotherProgram() { ::close(fd_); }

 private:
  int fd_;
};

struct FailureCase {
  const char* name;
  // Files of the data folder: name and contents.
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> answers;
  // The diagnostic line as logged: "{d}" stands for d:\data\map\,
  // "{answers}" for the answers file.
  std::string logged;
  // The explanation in each language; "{host}" stands for the data
  // folder's host path.
  std::vector<std::string> english;
  std::vector<std::string> japanese;
  // A file of the data folder that another program holds while the run
  // reads it.
  std::string held = {};
  // Folders to make in the data folder.
  std::vector<std::string> folders = {};
  // Symbolic links to make in the data folder: name and target.
  std::vector<std::pair<std::string, std::string>> links = {};
  // Variables of the run's environment, in place of the run's own.
  std::vector<std::string> environment = {};
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
  return out << c.name;
}

const std::string d = "d:\\data\\map\\";

const FailureCase failure_cases[] = {
    {"TypedWithItsExtension",
     {{"run01.txt", measurement(1, 1)}},
     {"1", "1", "out", "run01.txt"},
     "tixo: severe (29): file not found, unit 7, file {d}run01.txt.txt",
     {"The measurement file {d}run01.txt.txt was not found.",
      "You typed \"run01.txt\"; the file looked for is {d}run01.txt.txt, on this computer "
      "{host}/run01.txt.txt.",
      "The extension .txt is added to every name typed: type the name without it, \"run01\".",
      "Files with a similar name in that folder: run01.txt",
      "Check the name and the folder, then run the merge again."},
     {"計測ファイル {d}run01.txt.txt が見つかりません。",
      "入力された名前は「run01.txt」で、探したファイルは {d}run01.txt.txt (このコンピューター上の "
      "{host}/run01.txt.txt) です。",
      "名前には拡張子 .txt が自動的に付きます。拡張子を付けずに「run01」と入力してください。",
      "そのフォルダーには似た名前のファイルがあります: run01.txt",
      "名前とフォルダーを確かめてから、mapmerge をもう一度実行してください。"}},
    {"NameOneCharacterOff",
     {{"run01.txt", measurement(1, 1)}, {"run02.txt", measurement(1, 1)}},
     {"1", "1", "out", "rnu01"},
     "tixo: severe (29): file not found, unit 7, file {d}rnu01.txt",
     {"The measurement file {d}rnu01.txt was not found.",
      "You typed \"rnu01\"; the file looked for is {d}rnu01.txt, on this computer "
      "{host}/rnu01.txt.",
      "Files with a similar name in that folder: run01.txt",
      "Check the name and the folder, then run the merge again."},
     {"計測ファイル {d}rnu01.txt が見つかりません。",
      "入力された名前は「rnu01」で、探したファイルは {d}rnu01.txt (このコンピューター上の "
      "{host}/rnu01.txt) です。",
      "そのフォルダーには似た名前のファイルがあります: run01.txt",
      "名前とフォルダーを確かめてから、mapmerge をもう一度実行してください。"}},
    {"FolderNamedAsAFile",
     {},
     {"1", "1", "out", "sub"},
     "tixo: severe (9): permission to access file denied, unit 7, file {d}sub.txt",
     {"The measurement file {d}sub.txt may not be read: it is a folder, or a file that may not be "
      "read.",
      "You typed \"sub\"; the file looked for is {d}sub.txt, on this computer {host}/sub.txt.",
      "Choose another name, or change the file's permissions, then run the merge again."},
     {"計測ファイル {d}sub.txt を読み込めません。フォルダーか、読み込みが許可されていないファイル"
      "です。",
      "入力された名前は「sub」で、探したファイルは {d}sub.txt (このコンピューター上の "
      "{host}/sub.txt) です。",
      "別の名前を選ぶか、ファイルのアクセス権を変更してから、mapmerge をもう一度実行してくださ"
      "い。"},
     {},
     {"sub.txt"}},
    {"TypoInAValue",
     {{"run02.txt", measurement(2, 2, "1O")}},
     {"1", "1", "out", "run02"},
     "tixo: severe (59): list-directed I/O syntax error, unit 7, file {d}run02.txt",
     {"The measurement file {d}run02.txt cannot be read: a value in it is not a number.",
      "Where: line 5, column 5, at record 2's channel 3.", "Found there: \"1O\"",
      "Correct that value in the file, then run the merge again. \"mapmerge --check\" shows every "
      "such place of the files at once."},
     {"計測ファイル {d}run02.txt を読み込めません。数値でない値があります。",
      "場所: 5 行目の 5 桁目 (レコード 2 のチャンネル 3)", "そこに書かれている値: 「1O」",
      "ファイルのその値を直してから、mapmerge をもう一度実行してください。「mapmerge --check」を"
      "使うと、このような箇所をまとめて確認できます。"}},
    {"FileEndsEarly",
     {{"short.txt", measurement(3, 2)}},
     {"1", "1", "out", "short"},
     "tixo: severe (24): end-of-file during read, unit 7, file {d}short.txt",
     {"The measurement file {d}short.txt ends before all of its records were read.",
      "Where: line 5, column 128, at record 3's time value.", "The file ends there.",
      "The count at the start of the file (3) is more than the records in it: correct the count, "
      "or add the missing records, then run the merge again."},
     {"計測ファイル {d}short.txt は、すべてのレコードを読み終える前に終わっています。",
      "場所: 5 行目の 128 桁目 (レコード 3 の時刻の値)", "ファイルはそこで終わっています。",
      "ファイル先頭のレコード数 (3) が実際のレコードより多くなっています。レコード数を直すか、"
      "足りないレコードを加えてから、mapmerge をもう一度実行してください。"}},
    {"MergedFileAmongTheInputs",
     {{"all.txt", measurement(300, 200)}},
     {"1", "1", "out", "all"},
     "tixo: severe (161): Program Exception - array bounds exceeded",
     {"The measurement file {d}all.txt holds more records than a measurement file may.",
      "Where: line 1, column 1, at the count, 300: record 201 is more than the 200 records a file "
      "may hold.",
      "This looks like a merged file (a merge writes up to 1000 records), not a measurement file.",
      "Name only measurement files, not the merged file of an earlier merge."},
     {"計測ファイル {d}all.txt には、計測ファイルに入れられる数より多くのレコードがあります。",
      "場所: 1 行目の 1 桁目 (レコード数 300: レコード 201 は 1 ファイルに入る 200 レコードを超え"
      "ます)",
      "計測ファイルではなく、統合ファイルのようです (統合では最大 1000 レコードを書きます)。",
      "以前の統合で作った統合ファイルは指定せず、計測ファイルだけを指定してください。"}},
    {"MergeFull",
     {{"a.txt", measurement(200, 200)}},
     {"1", "6", "out", "a", "a", "a", "a", "a", "a"},
     "tixo: severe (161): Program Exception - array bounds exceeded",
     {"The files named so far hold more records than one merge may: at most 1000.",
      "Where: file 6 of the merge, {d}a.txt, at record 1: it would be record 1001 of the merge, "
      "which holds at most 1000.",
      "Merge fewer files at a time."},
     {"これまでに指定したファイルのレコードが、1 回の統合で扱える数 (最大 1000) を超えています。",
      "場所: 6 番目のファイル {d}a.txt (レコード 1: 統合では 1001 番目のレコードになりますが、統合"
      "に入るのは最大 1000 レコードです)",
      "一度に統合するファイルを減らしてください。"}},
    {"AnswerNotANumber",
     {},
     {"abc"},
     "tixo: severe (59): list-directed I/O syntax error, unit -3, file {answers}",
     {"The answer \"abc\" is not a number.",
      "Run mapmerge again and type a number where the dialog asks for one."},
     {"入力された答え「abc」は数値ではありません。",
      "mapmerge をもう一度実行し、数値を尋ねられたところでは数値を入力してください。"}},
    {"MergedFileNamedAsInput",
     {},
     {"1", "1", "out", "out"},
     "tixo: severe (30): open failure, unit 7, file {d}out.txt",
     {"The file {d}out.txt is this run's merged file: it cannot also be read as a measurement "
      "file.",
      "Run the merge again and give the merged file another name."},
     {"ファイル {d}out.txt は今回の統合ファイルそのものです。統合ファイルを計測ファイルとして読み"
      "込むことはできません。",
      "mapmerge をもう一度実行し、統合ファイルには別の名前を付けてください。"}},
    {"HeldByAnotherProgram",
     {{"run01.txt", measurement(1, 1)}},
     {"1", "1", "out", "run01"},
     "tixo: severe (30): open failure, unit 7, file {d}run01.txt",
     {"Another program holds the file {d}run01.txt open, so it cannot be opened now.",
      "Close the file in that program (an editor, a spreadsheet, another mapmerge), then run the "
      "merge again."},
     {"ファイル {d}run01.txt は別のプログラムが開いているため、今は開けません。",
      "そのプログラム (エディター、表計算ソフト、別の mapmerge など) でファイルを閉じてから、"
      "mapmerge をもう一度実行してください。"},
     "run01.txt"},
    {"MergedNameIsADanglingLink",
     {},
     {"1", "1", "link", "a"},
     "tixo: severe (10): cannot overwrite existing file, unit 8, file {d}link.txt",
     {"The file {d}link.txt exists and may not be replaced.",
      "You typed \"link\"; the file looked for is {d}link.txt, on this computer {host}/link.txt.",
      "Choose another name, or remove or rename that file, then run the merge again."},
     {"ファイル {d}link.txt は既にあり、置き換えることができません。",
      "入力された名前は「link」で、探したファイルは {d}link.txt (このコンピューター上の "
      "{host}/link.txt) です。",
      "別の名前を付けるか、そのファイルを削除または改名してから、mapmerge をもう一度実行してくださ"
      "い。"},
     {},
     {},
     {{"link.txt", "gone.txt"}}},
    {"CharacterANameMayNotHold",
     {},
     {"1", "1", "out", "a?b"},
     "tixo: severe (43): file name specification error, unit 7, file {d}a?b.txt",
     {"{d}a?b.txt is not a valid file name: a name may not hold < > : \" | ? * or control "
      "characters.",
      "You typed \"a?b\"; the file looked for is {d}a?b.txt.",
      "Run the merge again and type the name without those characters."},
     {"{d}a?b.txt はファイル名に使えません。名前には < > : \" | ? * や制御文字を含められません。",
      "入力された名前は「a?b」で、探したファイルは {d}a?b.txt です。",
      "mapmerge をもう一度実行し、それらの文字を使わずに名前を入力してください。"}},
    // A line that never ends: the zero device, as a file without line ends.
    {"LineTooLong",
     {},
     {"1", "1", "out", "zero"},
     "tixo: severe (22): input record too long, unit 7, file {d}zero.txt",
     {"The file {d}zero.txt has a line too long to be read: it is not a measurement file.",
      "Where: line 1, column 1, at the count.",
      "Check the file with \"mapmerge --check\", then run the merge again."},
     {"ファイル {d}zero.txt には長すぎて読めない行があります。計測ファイルではありません。",
      "場所: 1 行目の 1 桁目 (レコード数)",
      "「mapmerge --check」でファイルを確かめてから、mapmerge をもう一度実行してください。"},
     {},
     {},
     {{"zero.txt", "/dev/zero"}}},
    // A read that the system fails, as on a failing disk: the process's own
    // memory at address 0, which no process has mapped.
    {"ReadFailsInTheSystem",
     {},
     {"1", "1", "out", "mem"},
     "tixo: severe (39): error during read, unit 7, file {d}mem.txt",
     {"The measurement file {d}mem.txt cannot be read: the box before this one gives the "
      "system's reason.",
      "Where: line 1, column 1, at the count.",
      "Check the file with \"mapmerge --check\", then run the merge again."},
     {"計測ファイル {d}mem.txt を読み込めません。理由は、この前のボックスに表示したシステムのメッ"
      "セージのとおりです。",
      "場所: 1 行目の 1 桁目 (レコード数)",
      "「mapmerge --check」でファイルを確かめてから、mapmerge をもう一度実行してください。"},
     {},
     {},
     {{"mem.txt", "/proc/self/mem"}}},
    // The answers read from a file that the system fails to read: nothing
    // typed is wrong.
    {"AnswersCannotBeRead",
     {},
     {},
     "tixo: severe (39): error during read, unit -3, file /proc/self/mem",
     {"The answers cannot be read from /proc/self/mem: the box before this one gives the system's "
      "reason.",
      "Run mapmerge again once the answers can be read."},
     {"答えを /proc/self/mem から読み込めません。理由は、この前のボックスに表示したシステムのメッ"
      "セージのとおりです。",
      "答えを読み込めるようになってから、mapmerge をもう一度実行してください。"},
     {},
     {},
     {},
     {"TIXO_ACCEPT=/proc/self/mem"}},
    {"MergedFileOnAFullDisk",
     {{"a.txt", measurement(1, 1)}},
     {"1", "1", "out", "a", "1"},
     "tixo: severe (38): error during write, unit 8, file {d}out.txt",
     {"The merged file {d}out.txt could not be written to its end (the disk may be full, or the "
      "drive gone): it is incomplete. Do not use it; make room on the disk, then run the merge "
      "again."},
     {"統合ファイル {d}out.txt を最後まで書き込めませんでした (ディスクがいっぱいか、ドライブが外"
      "れた可能性があります)。ファイルは不完全なので使わないでください。ディスクに空きを作ってから"
      "、mapmerge をもう一度実行してください。"},
     {},
     {},
     {{"out.txt", "/dev/full"}}},
};

class e2eFailureBoxes : public ::testing::TestWithParam<FailureCase> {};

TEST_P(e2eFailureBoxes, BoxExplainsInEitherLanguageAndTheLogStaysAsItIs) {
  const FailureCase& c = GetParam();
  struct Language {
    const char* locale;
    const std::vector<std::string>& expected;
  };
  for (const Language& language :
       {Language{"LANG=C.UTF-8", c.english}, Language{"LANG=ja_JP.UTF-8", c.japanese}}) {
    ScriptedRun run;
    for (const auto& [name, bytes] : c.files) run.write_data_file(name, bytes);
    for (const std::string& folder : c.folders) fs::create_directory(run.data_folder() / folder);
    for (const auto& [name, target] : c.links) fs::create_symlink(target, run.data_folder() / name);
    run.answers(c.answers);
    std::optional<HeldByAnotherProgram> held;
    if (!c.held.empty()) held.emplace(run.data_folder() / c.held);
    std::vector<std::string> environment = {language.locale, "COLUMNS=1000"};
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    const RunResult result = run.run({.display_diagnostics = true, .environment = environment});
    EXPECT_EQ(result.exit_status, 1) << language.locale;
    // The log holds the diagnostic's line alone, as without the box.
    const std::string logged =
        replaced(replaced(c.logged, "{d}", d), "{answers}", run.answers_path().string());
    EXPECT_TRUE(same_bytes(result.diag, logged + "\r\r\n")) << language.locale;
    std::vector<std::string> expected;
    for (const std::string& line : language.expected) {
      expected.push_back(replaced(replaced(line, "{d}", d), "{host}", run.data_folder().string()));
    }
    EXPECT_EQ(explanation_in_box(result.window), expected) << language.locale << "\n"
                                                           << result.window;
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, e2eFailureBoxes, ::testing::ValuesIn(failure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With the box switched off nothing of the explanation is shown anywhere:
// the log and the console are those of any scripted run.
TEST(e2eFailureBoxesOff, NothingIsAddedWithoutTheBox) {
  ScriptedRun run;
  run.answers({"1", "1", "out", "run01.txt"});
  const RunResult result = run.run({.environment = {"LANG=ja_JP.UTF-8"}});
  EXPECT_TRUE(failed_with(result, logged_diagnostic(29, "file not found", 7, d + "run01.txt.txt")));
  EXPECT_EQ(result.window.find("run01"), std::string::npos) << result.window;
}

}  // namespace
}  // namespace e2e
