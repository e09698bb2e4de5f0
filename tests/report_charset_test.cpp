// End-to-end: under a Shift_JIS or EUC-JP locale, every line the command
// front ends write for people (usage errors, the reports of --check, --merge
// and --plot) is in that set, the same text as under a UTF-8 locale; what
// they write for programs (here CSV on standard output) stays the same bytes.
// The locales are made with localedef in a folder of the test's own, since
// a machine rarely has them installed.
#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "merge_inputs.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// UTF-8 text in another set; every character must convert.
std::string converted(const std::string& utf8, const char* charset) {
  const iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv does not know " << charset;
    return {};
  }
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  if (iconv(cd, &in, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
    ADD_FAILURE() << charset << " lacks a character at byte " << utf8.size() - in_left << " of "
                  << utf8;
  }
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

std::string replaced(std::string text, const std::string& what, const std::string& by) {
  for (std::size_t at = text.find(what); !what.empty() && at != std::string::npos;
       at = text.find(what, at + by.size())) {
    text.replace(at, what.size(), by);
  }
  return text;
}

// A folder of locales made for the test, removed at its end.
class MadeLocales {
 public:
  MadeLocales()
      : folder_(fs::temp_directory_path() / ("mapmerge-locales-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    for (const auto& [name, charmap] :
         {std::pair{"ja_JP.SJIS", "SHIFT_JIS"}, std::pair{"ja_JP.eucJP", "EUC-JP"}}) {
      const std::string command = "localedef --no-archive -c -i ja_JP -f " + std::string(charmap) +
                                  " '" + (folder_ / name).string() + "' >/dev/null 2>&1";
      // With -c it ends in 1 for the warnings it has for Shift_JIS: whether
      // the locale is there tells.
      [[maybe_unused]] const int status = std::system(command.c_str());
    }
  }
  ~MadeLocales() { fs::remove_all(folder_); }
  MadeLocales(const MadeLocales&) = delete;
  MadeLocales& operator=(const MadeLocales&) = delete;

  const fs::path& folder() const { return folder_; }
  bool has(const char* name) const { return fs::is_directory(folder_ / name); }

 private:
  fs::path folder_;
};

// A run in a folder of its own that holds the same files every time.
RunResult run_with_files(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
  ScriptedRun run;
  ScriptedRun::write_file(run.root() / "good.txt", one_record("10"));
  ScriptedRun::write_file(run.root() / "測定.txt", one_record("11"));
  ScriptedRun::write_file(run.root() / "不良.txt", one_record("1O"));
  ScriptedRun::write_file(run.root() / "①.txt", one_record("12"));
  return run.run({.arguments = arguments, .environment = environment});
}

TEST(e2eReportCharset, HumanLinesFollowTheLocalesSetAndMachineOutputStaysAsItIs) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool output_is_human;  // else standard output is data, the same bytes in every locale
    // A character both sets lack, and the escape of its code point shown
    // in its place.
    std::string lacking = {};
    std::string escaped = {};
  };
  const Case cases[] = {
      {"usage error", {"--測定"}, true},
      {"--check report", {"--check", "good.txt", "測定.txt", "不良.txt", "\x91\xaa.txt"}, true},
      {"--merge report, CSV on standard output",
       {"--merge", "-o", "-", "--format=csv", "good.txt", "測定.txt"},
       false},
      {"--merge report of a merge not written",
       {"--merge", "-o", "new.txt", "測定.txt", "不良.txt"},
       true},
      {"--plot report", {"--plot", "-o", "p.png", "測定.txt", "不良.txt"}, true},
      {"a name's character the set lacks",
       {"--check", "①.txt", "測定.txt"},
       true,
       "①",
       "\\u{2460}"},
  };
  const MadeLocales locales;
  for (const auto& [locale, charset] :
       {std::pair{"ja_JP.SJIS", "SHIFT_JIS"}, std::pair{"ja_JP.eucJP", "EUC-JP"}}) {
    ASSERT_TRUE(locales.has(locale)) << "localedef did not make " << locale;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " in " + locale);
      const RunResult utf8 = run_with_files(c.arguments, {"LANG=ja_JP.UTF-8"});
      const RunResult local = run_with_files(
          c.arguments, {"LANG=" + std::string(locale), "LOCPATH=" + locales.folder().string()});
      EXPECT_EQ(local.exit_status, utf8.exit_status);
      // The UTF-8 run's text is Japanese (and holds the lacking character),
      // so that the comparison means something.
      const std::string human = utf8.errors + (c.output_is_human ? utf8.window : "");
      EXPECT_TRUE(std::ranges::any_of(human, [](char byte) { return byte & 0x80; })) << human;
      EXPECT_NE(human.find(c.lacking), std::string::npos) << human;
      const auto expected = [&](const std::string& text) {
        return converted(replaced(text, c.lacking, c.escaped), charset);
      };
      EXPECT_EQ(local.errors, expected(utf8.errors));
      EXPECT_EQ(local.window, c.output_is_human ? expected(utf8.window) : utf8.window);
    }
  }
}

// A --merge held while it writes its output (tests/write_pause) and ended
// by SIGINT: the line it leaves on standard error, prepared before the
// signal came, is in the locale's set too.
std::string interrupted_merge_note(const std::vector<std::string>& environment) {
  ScriptedRun run;
  ScriptedRun::write_file(run.root() / "good.txt", one_record("10"));
  const fs::path marker = run.root() / "paused";
  const int pid = start_held_run(
      run, {.arguments = {"--merge", "-o", "出力.txt", "good.txt"}, .environment = environment},
      marker);
  ::kill(pid, SIGINT);
  const RunResult result = run.finish(pid);
  EXPECT_TRUE(fs::exists(marker)) << result.errors;
  EXPECT_EQ(result.signal, SIGINT) << result.errors;
  return result.errors;
}

TEST(e2eReportCharset, TheNoteOfAnInterruptedMergeFollowsTheLocalesSet) {
  if (const char* caveat = held_run_signal_caveat()) GTEST_SKIP() << caveat;
  const MadeLocales locales;
  const std::string utf8 = interrupted_merge_note({"LANG=ja_JP.UTF-8"});
  EXPECT_NE(utf8.find("\n出力.txt: "), std::string::npos) << utf8;
  for (const auto& [locale, charset] :
       {std::pair{"ja_JP.SJIS", "SHIFT_JIS"}, std::pair{"ja_JP.eucJP", "EUC-JP"}}) {
    ASSERT_TRUE(locales.has(locale)) << "localedef did not make " << locale;
    EXPECT_EQ(interrupted_merge_note(
                  {"LANG=" + std::string(locale), "LOCPATH=" + locales.folder().string()}),
              converted(utf8, charset))
        << locale;
  }
}

}  // namespace
}  // namespace e2e
