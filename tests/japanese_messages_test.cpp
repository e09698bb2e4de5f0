// End-to-end: the program speaks Japanese under a Japanese locale name (here
// one that is not installed), from its message catalog in the build folder,
// and English otherwise; without a catalog it speaks English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string english_check =
    R"(checking the folder demo/faulty
demo/faulty/all.txt:1:10: error: Program Exception - array bounds exceeded (161)
    at the count, 300: record 201 is more than the 200 records a file may hold
    this looks like a merged file (a merge writes up to 1000 records), not a measurement file
demo/faulty/run04.txt:28:47: error: list-directed I/O syntax error (59)
    at record 3's channel 10
demo/faulty/run05.txt:46:57: error: end-of-file during read (24)
    at record 6's time value
demo/faulty/run06.txt: 6 records, time 0 to 20; as file 4 the merge starts it at 120000
demo/faulty/run06.txt:29:8: warning: time value 6 of record 4 is not greater than the one before (8); 1 later record likewise
4 .txt files, 1 would merge, 6 records in all (at most 1000 in one merge)
demo/faulty/st03.stt: 4 records, time 0 to 12; as file 1 the merge starts it at 0
1 .stt file, 1 would merge, 4 records in all (at most 1000 in one merge)
)";

const std::string japanese_check =
    R"(フォルダー demo/faulty を検査します
demo/faulty/all.txt:1:10: エラー: プログラム例外 - 配列の範囲を超えました (161)
    レコード数 300: レコード 201 は 1 ファイルに入る 200 レコードを超えます
    計測ファイルではなく、統合ファイルのようです (統合では最大 1000 レコードを書きます)
demo/faulty/run04.txt:28:47: エラー: 数として読めない値です (59)
    レコード 3 のチャンネル 10
demo/faulty/run05.txt:46:57: エラー: 読み込みの途中でファイルが終わりました (24)
    レコード 6 の時刻の値
demo/faulty/run06.txt: 6 レコード、時刻 0 から 20 まで。4 番目のファイルとして統合すると 120000 から始まります
demo/faulty/run06.txt:29:8: 警告: レコード 4 の時刻の値 6 が前の値 (8) より大きくありません。以降の 1 レコードも同様です
4 個の .txt ファイルのうち統合できるのは 1 個、合わせて 6 レコード (1 回の統合では最大 1000)
demo/faulty/st03.stt: 4 レコード、時刻 0 から 12 まで。1 番目のファイルとして統合すると 0 から始まります
1 個の .stt ファイルのうち統合できるのは 1 個、合わせて 4 レコード (1 回の統合では最大 1000)
)";

// The faulty demo files (demo/make_faulty_data.py), checked as a user checks
// them from the repository's folder: the whole report in either language.
TEST(e2eJapaneseMessages, CheckOfTheFaultyDemoFolderInEitherLanguage) {
  struct Case {
    const char* locale;
    const std::string& report;
  };
  const Case cases[] = {{"LANG=C.UTF-8", english_check}, {"LANG=ja_JP.UTF-8", japanese_check}};
  for (const Case& c : cases) {
    ScriptedRun run;
    fs::create_directories(run.root() / "demo");
    fs::copy(fs::path(MAPMERGE_SOURCE_DIR) / "demo" / "faulty", run.root() / "demo" / "faulty");
    const RunResult result =
        run.run({.arguments = {"--check", "demo/faulty"}, .environment = {c.locale}});
    EXPECT_EQ(result.exit_status, 1) << c.locale;
    EXPECT_TRUE(same_bytes(result.window, c.report)) << c.locale;
    EXPECT_EQ(result.errors, "") << c.locale;
  }
}

// Whether the window shows this whole line.
bool shows_line(const std::string& window, const std::string& line) {
  return window.starts_with(line + "\n") || window.find("\n" + line + "\n") != std::string::npos;
}

// The words around the catalog's texts: a usage error, the words of the
// diagnostic's box and of the end-of-run box, and the line after No that
// tells how to close the window.
TEST(e2eJapaneseMessages, UsageErrorsBoxWordsAndTheHintAfterNo) {
  struct Case {
    const char* locale;
    const char* usage_error;
    std::vector<std::string> window_lines;
  };
  const Case cases[] = {
      {"LANG=C.UTF-8",
       "mapmerge: unexpected argument '--bogus'; usage: mapmerge [-h | --help | -V | --version | "
       "--check [--kind=txt|stt] [FILE...] | --merge -o OUTPUT [--force] [--format=merged|csv] "
       "[--record=RECORD] FILE... | --plot -o PICTURE [--force] [--title=TEXT] "
       "[--scale=own|common] [--merged] FILE...]\n",
       {"| Error", "| [ OK ]", "Press Enter: ", "| Warning", "Yes or No? [y/N]: n",
        "To close this window, press Ctrl-D or Ctrl-C."}},
      {"LANG=ja_JP.UTF-8",
       "mapmerge: 予期しない引数 '--bogus'。使い方: mapmerge [-h | --help | -V | --version | "
       "--check [--kind=txt|stt] [ファイル...] | --merge -o 出力 [--force] "
       "[--format=merged|csv] [--record=記録] ファイル... | --plot -o 画像 [--force] "
       "[--title=見出し] [--scale=own|common] [--merged] ファイル...]\n",
       {"| エラー", "| [ OK ]", "Enter キーを押してください: ", "| 警告", "はい/いいえ? [y/N]: n",
        "ウィンドウを閉じるには Ctrl-D または Ctrl-C を押してください。"}},
  };
  for (const Case& c : cases) {
    ScriptedRun run;
    const RunResult usage = run.run({.arguments = {"--bogus"}, .environment = {c.locale}});
    EXPECT_EQ(usage.exit_status, 2) << c.locale;
    EXPECT_EQ(usage.errors, c.usage_error) << c.locale;

    // A name that is not there: the diagnostic's box, answered with Enter,
    // then the end-of-run box, answered No; then the input ends.
    run.answers({"1", "1", "out", "nosuch"});
    const fs::path typed = run.root() / "typed.txt";
    ScriptedRun::write_file(typed, "\nn\n");
    const RunResult dialog = run.run(
        {.display_diagnostics = true, .environment = {c.locale}, .standard_input = typed.string()});
    EXPECT_EQ(dialog.exit_status, 1) << c.locale;
    for (const std::string& line : c.window_lines) {
      EXPECT_TRUE(shows_line(dialog.window, line)) << c.locale << ": " << line << "\n"
                                                   << dialog.window;
    }
  }
}

// A program without its catalog (a copy of it in another folder) speaks
// English under a Japanese locale.
TEST(e2eJapaneseMessages, WithoutTheCatalogTheMessagesAreEnglish) {
  ScriptedRun run;
  const fs::path copy = run.root() / "bin" / "mapmerge";
  fs::create_directories(copy.parent_path());
  fs::copy_file(std::getenv("MAPMERGE_BINARY"), copy);
  const RunResult result = run.run(
      {.arguments = {"--bogus"}, .environment = {"LANG=ja_JP.UTF-8"}, .program = copy.string()});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_TRUE(result.errors.starts_with("mapmerge: unexpected argument '--bogus'; usage: "))
      << result.errors;
}

}  // namespace
}  // namespace e2e
