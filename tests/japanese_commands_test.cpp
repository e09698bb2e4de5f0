// End-to-end: under a Japanese locale, every line that --check, --merge and
// --plot show is Japanese but for names and numbers, the numbered message of
// a failure included, and counts read as Japanese counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "merge_inputs.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The words of a line that are not Japanese: what is left of it without
// names (a word with a dot or a slash, an option, the program's name),
// numbers and punctuation.
std::vector<std::string> english_words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream tokens(line);
  std::string token;
  static const std::regex word("[A-Za-z]{2,}");
  while (tokens >> token) {
    if (token.find_first_of("./") != std::string::npos || token.starts_with("-") ||
        token.starts_with("(--") || token.starts_with("mapmerge")) {
      continue;
    }
    for (std::sregex_iterator it(token.begin(), token.end(), word), end; it != end; ++it) {
      words.push_back(it->str());
    }
  }
  return words;
}

TEST(e2eJapaneseCommands, EveryLineIsJapaneseButNamesAndNumbers) {
  struct Case {
    std::vector<std::string> arguments;
    std::string expected_line;  // one line the run shows, whole
  };
  const Case cases[] = {
      {{"--check", "good.txt", "bad.txt", "nosuch.txt"},
       "bad.txt:4:3: エラー: 数として読めない値です (59)"},
      {{"--check", "good.txt", "bad.txt", "nosuch.txt"},
       "nosuch.txt: エラー: ファイルが見つかりません (29)"},
      {{"--check", "good.txt", "bad.txt", "nosuch.txt"},
       "3 個のファイルのうち統合できるのは 1 個、合わせて 1 レコード (1 回の統合では最大 1000)"},
      {{"--check", "./faulty"},
       "./faulty/all.txt:1:10: エラー: プログラム例外 - 配列の範囲を超えました (161)"},
      {{"--check", "./faulty"},
       "4 個の .txt ファイルのうち統合できるのは 1 個、合わせて 6 レコード (1 回の統合では最大 "
       "1000)"},
      {{"--merge", "-o", "out.txt", "good.txt"},
       "out.txt: 既に存在するため書き込みませんでした (--force で置き換えます)"},
      {{"--merge", "-o", "new.txt", "good.txt", "bad.txt"},
       "new.txt: 2 個のファイルのうち 1 個が統合できないため、書き込みませんでした"},
      {{"--merge", "-o", "new.txt", "good.txt", "good.txt"},
       "new.txt: 2 個のファイルから 2 レコードを書きました"},
      {{"--plot", "-o", "p.png", "bad.txt"},
       "mapmerge: p.png: 1 個のファイルのうち 1 個が統合できないため、描きませんでした"},
  };
  for (const Case& c : cases) {
    ScriptedRun run;
    ScriptedRun::write_file(run.root() / "good.txt", one_record("10"));
    ScriptedRun::write_file(run.root() / "bad.txt", one_record("1O"));
    ScriptedRun::write_file(run.root() / "out.txt", "");
    fs::copy(fs::path(MAPMERGE_SOURCE_DIR) / "demo" / "faulty", run.root() / "faulty");
    const RunResult result =
        run.run({.arguments = c.arguments, .environment = {"LANG=ja_JP.UTF-8"}});
    const std::string shown = result.window + result.errors;
    EXPECT_NE(("\n" + shown).find("\n" + c.expected_line + "\n"), std::string::npos)
        << c.arguments[0] << ": " << c.expected_line << "\n"
        << shown;
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_EQ(english_words(line), std::vector<std::string>{}) << c.arguments[0] << ": " << line;
    }
  }
}

}  // namespace
}  // namespace e2e
