#include "platform/terminal_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/environment.h"
#include "platform/terminal_mode.h"
#include "platform/test_terminal.h"

namespace platform {
namespace {

// What the test's close handler throws instead of ending the process.
struct WindowClosed {};

// A window between two pipes: the test types into one and reads what was
// shown from the other.
class TerminalWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int in[2];
    int out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    typing_fd_ = in[1];
    window_input_fd_ = in[0];
    window_output_fd_ = out[1];
    shown_fd_ = out[0];
    ASSERT_EQ(::fcntl(shown_fd_, F_SETFL, O_NONBLOCK), 0);
  }

  void TearDown() override {
    for (int fd : {typing_fd_, window_input_fd_, window_output_fd_, shown_fd_}) {
      if (fd >= 0) ::close(fd);
    }
  }

  TerminalWindow& window(const char* charset = "UTF-8") {
    if (!window_) {
      window_.emplace(window_input_fd_, window_output_fd_, env_, charset);
      window_->set_close_handler([] { throw WindowClosed{}; });
    }
    return *window_;
  }

  void type(std::string_view bytes) {
    ASSERT_EQ(::write(typing_fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  void end_input() {
    ::close(typing_fd_);
    typing_fd_ = -1;
  }

  // Everything shown since the last call.
  std::string shown() {
    std::string bytes;
    char chunk[4096];
    ssize_t count;
    while ((count = ::read(shown_fd_, chunk, sizeof chunk)) > 0) {
      bytes.append(chunk, static_cast<std::size_t>(count));
    }
    return bytes;
  }

  FakeEnvironment env_;
  int typing_fd_ = -1;
  int window_input_fd_ = -1;
  int window_output_fd_ = -1;
  int shown_fd_ = -1;
  std::optional<TerminalWindow> window_;
};

TEST_F(TerminalWindowTest, ShowsCp932LineAsUtf8WithLineFeed) {
  window().show_line("\x95\x5C\x8E\xA6 abc");  // 表示 abc
  EXPECT_EQ(shown(), "表示 abc\n");
}

TEST_F(TerminalWindowTest, ReplacesWhatMustNotReachTheTerminalVisibly) {
  struct Case {
    std::string cp932;
    std::string expected;
  };
  const Case cases[] = {
      {"ab\x95", "ab\uFFFD"},                // double-byte character cut in two
      {std::string("a\0b", 3), "a\uFFFDb"},  // NUL
      {"\x1b[31mred", "\uFFFD[31mred"},      // ESC of an escape sequence
      {"a\rb\x7f", "a\uFFFDb\uFFFD"},        // CR and DEL
      {"\x95\x1b", "\uFFFD\uFFFD"},          // lead byte before a control byte
      {"a\tb", "a\tb"},                      // TAB is kept
      {"\xB1\xB2", "ｱｲ"},                    // half-width katakana
  };
  for (const Case& c : cases) {
    window().show_line(c.cp932);
    EXPECT_EQ(shown(), c.expected + "\n") << c.expected;
  }
}

// The error output is descriptor 2: lines converted as shown lines are,
// each ended with a plain line feed.
TEST_F(TerminalWindowTest, ErrorOutputGoesToStandardErrorLineByLine) {
  int error_pipe[2];
  ASSERT_EQ(::pipe(error_pipe), 0);
  const int saved_error = ::dup(STDERR_FILENO);
  ::dup2(error_pipe[1], STDERR_FILENO);
  window().show_error_output("\x95\x5C\x8E\xA6 \x1b!\r\nrow\nlast");  // 表示 ESC!
  ::dup2(saved_error, STDERR_FILENO);
  ::close(saved_error);
  ::close(error_pipe[1]);
  char bytes[256];
  const ssize_t count = ::read(error_pipe[0], bytes, sizeof bytes);
  ::close(error_pipe[0]);
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(count, 0))),
            "表示 \uFFFD!\nrow\nlast\n");
  EXPECT_EQ(shown(), "");
}

TEST_F(TerminalWindowTest, SpeaksEucJpWhenAskedTo) {
  TerminalWindow& w = window("EUC-JP");
  EXPECT_EQ(w.charset(), "EUC-JP");
  w.show_line(std::string("\x95\x5C\0", 3));
  EXPECT_EQ(shown(), "\xC9\xBD?\n");
  type("\xC9\xBD\n");
  EXPECT_EQ(w.read_line(), "\x95\x5C");
}

TEST_F(TerminalWindowTest, ReadsTypedLinesAsCp932) {
  type("表\n");
  type(
      "a😀b\xFF"
      "c\n");  // a character code page 932 lacks; a byte that is not UTF-8
  type("crlf\r\n");
  type("\n");
  EXPECT_EQ(window().read_line(), "\x95\x5C");
  EXPECT_EQ(window().read_line(), "a?b?c");
  EXPECT_EQ(window().read_line(), "crlf\r");
  EXPECT_EQ(window().read_line(), "");
}

TEST_F(TerminalWindowTest, LastLineWithoutLineFeedComesBeforeEndOfInput) {
  type("first\nlast");
  end_input();
  EXPECT_EQ(window().read_line(), "first");
  EXPECT_EQ(window().read_line(), "last");
  EXPECT_THROW(window().read_line(), WindowClosed);
  // The end of input is remembered: a terminal reports Ctrl-D only once.
  // (Closing again would end this process: a close handler never returns.)
  EXPECT_TRUE(window().input_ended());
}

// A line without end takes bounded memory: it comes in parts of the
// longest typed line.
TEST_F(TerminalWindowTest, LineLongerThanTheLongestComesInParts) {
  const std::string longest(longest_line, 'x');
  std::thread typist([&] {
    type(longest);
    type("yz\nnext\n");
  });
  EXPECT_EQ(window().read_line(), longest);
  EXPECT_EQ(window().read_line(), "yz");
  EXPECT_EQ(window().read_line(), "next");
  typist.join();
}

TEST_F(TerminalWindowTest, WaitUntilClosedDiscardsTypedLinesThenCloses) {
  type("one\ntwo\n");
  end_input();
  EXPECT_THROW(window().wait_until_closed(), WindowClosed);
  EXPECT_EQ(shown(), "");
}

TEST_F(TerminalWindowTest, OutputThatCannotBeWrittenClosesTheWindow) {
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
  TerminalWindow& w = window();
  ::close(shown_fd_);
  shown_fd_ = -1;
  EXPECT_THROW(w.show_line("lost"), WindowClosed);
  // Once gone, output is dropped without closing again.
  EXPECT_NO_THROW(w.show_line("lost too"));
  ::sigaction(SIGPIPE, &previous, nullptr);
}

TEST_F(TerminalWindowTest, OkBoxIsAFramedBlock) {
  type("\n");
  window().show_ok_box("Tixo run-time error", BoxIcon::error,
                       "tixo: severe (29): \x95\x5C\r\nsecond line\n\nafter a gap");
  const std::string box = shown();
  EXPECT_EQ(box,
            "+-- Tixo run-time error ------------------------\n"
            "| Error\n"
            "|\n"
            "| tixo: severe (29): 表\n"
            "| second line\n"
            "|\n"
            "| after a gap\n"
            "|\n"
            "| [ OK ]\n"
            "+-----------------------------------------------\n"
            "Press Enter: \n");
}

TEST_F(TerminalWindowTest, BoxFrameIsAsWideAsItsWidestLine) {
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "\x95\x5C";  // 60 columns of 表
  type("\n");
  window().show_ok_box(wide, BoxIcon::error, wide);
  const std::string box = shown();
  const std::string top = box.substr(0, box.find('\n'));
  const std::size_t bottom_start = box.rfind("\n+") + 1;
  const std::string bottom = box.substr(bottom_start, box.find('\n', bottom_start) - bottom_start);
  // "+-- " caption " " and at least three dashes; the caption takes 60
  // columns in 90 bytes of UTF-8.
  EXPECT_EQ(top.size() - 90 + 60, bottom.size()) << box;
  EXPECT_GE(bottom.size(), 2u + 60u) << box;
}

TEST_F(TerminalWindowTest, BoxesWrapToTheColumnsTheEnvironmentGives) {
  // A pipe has no window size, so COLUMNS decides; without it, 80.
  struct Case {
    const char* columns;
    std::size_t width;
  };
  const Case cases[] = {{"40", 40}, {"80", 80}, {"0", 80}, {"wide", 80}, {nullptr, 80}};
  std::string text = "tixo: severe (29): ";
  for (int i = 0; i < 40; ++i) text += "\x95\x5C";  // 80 columns of 表
  for (const Case& c : cases) {
    if (c.columns) env_.set("COLUMNS", c.columns);
    TerminalWindow w(window_input_fd_, window_output_fd_, env_, "UTF-8");
    type("\n");
    w.show_ok_box("caption", BoxIcon::error, text);
    const std::string box = shown();
    const std::size_t bottom = box.rfind("\n+") + 1;
    EXPECT_EQ(box.find('\n', bottom) - bottom, c.width) << box;
    EXPECT_NE(box.find("| tixo: severe (29): 表"), std::string::npos) << box;
    env_.unset("COLUMNS");
  }
}

TEST_F(TerminalWindowTest, YesNoBoxShowsWarningAndMarksNoAsDefault) {
  type("n\n");
  window().ask_yes_no("mapmerge", BoxIcon::warning, "Exit Window?");
  const std::string box = shown();
  EXPECT_NE(box.find("+-- mapmerge -"), std::string::npos) << box;
  EXPECT_NE(box.find("\n| Warning\n"), std::string::npos) << box;
  EXPECT_NE(box.find("\n| Exit Window?\n"), std::string::npos) << box;
  EXPECT_NE(box.find("\n| [ Yes ]  [ No ] (default)\n"), std::string::npos) << box;
}

TEST_F(TerminalWindowTest, YesNoAnswers) {
  struct Case {
    std::string typed;
    bool yes;
    bool asked_again;
  };
  const Case cases[] = {
      {"y\n", true, false},       {"YES\n", true, false},   {" Yes \r\n", true, false},
      {"n\n", false, false},      {"No\n", false, false},   {"\n", false, false},
      {"maybe\ny\n", true, true}, {"oui\n\n", false, true},
  };
  for (const Case& c : cases) {
    type(c.typed + "next\n");
    EXPECT_EQ(window().ask_yes_no("caption", BoxIcon::warning, "text"), c.yes) << c.typed;
    // The box took its answers and nothing more.
    EXPECT_EQ(window().read_line(), "next") << c.typed;
    const bool asked_again = shown().find("Please answer") != std::string::npos;
    EXPECT_EQ(asked_again, c.asked_again) << c.typed;
  }
}

// The words around the answer are in the box's language: Japanese on a
// Japanese system, whose end-of-run box is Japanese.
TEST_F(TerminalWindowTest, YesNoBoxSpeaksTheSystemsLanguage) {
  struct Case {
    const char* lang;
    std::vector<std::string> lines;  // the lines after the box's text
  };
  const Case cases[] = {
      {"C.UTF-8",
       {"| [ Yes ]  [ No ] (default)", "+", "Yes or No? [y/N]: maybe",
        "Please answer y (Yes) or n (No).", "Yes or No? [y/N]: n"}},
      {"ja_JP.UTF-8",
       {"| [ はい(Y) ]  [ いいえ(N) ] (既定)", "+", "はい/いいえ? [y/N]: maybe",
        "y (はい) か n (いいえ) で答えてください。", "はい/いいえ? [y/N]: n"}},
  };
  for (const Case& c : cases) {
    env_.set("LANG", c.lang);
    TerminalWindow w(window_input_fd_, window_output_fd_, env_, "UTF-8");
    type("maybe\nn\n");
    EXPECT_FALSE(w.ask_yes_no("mapmerge", BoxIcon::warning, "text"));
    const std::string box = shown();
    std::vector<std::string> lines;
    const std::size_t text = box.find("| text\n|\n");
    ASSERT_NE(text, std::string::npos) << box;
    for (std::size_t start = text + 9; start < box.size();) {
      const std::size_t end = box.find('\n', start);
      lines.push_back(box.substr(start, end - start));
      start = end + 1;
    }
    ASSERT_EQ(lines.size(), 5u) << box;
    lines[1].resize(1);  // the bottom border
    EXPECT_EQ(lines, c.lines) << box;
  }
}

TEST_F(TerminalWindowTest, BoxesAtEndOfInputTakeTheirDefaultWithoutClosing) {
  type("maybe\n");
  end_input();
  EXPECT_FALSE(window().input_ended());
  EXPECT_FALSE(window().ask_yes_no("caption", BoxIcon::warning, "text"));
  EXPECT_TRUE(window().input_ended());
  EXPECT_NO_THROW(window().show_ok_box("caption", BoxIcon::error, "text"));
  EXPECT_NE(shown().find("(end of input"), std::string::npos);
  EXPECT_THROW(window().read_line(), WindowClosed);
}

TEST_F(TerminalWindowTest, StatusIsNotWrittenWhenOutputIsNoTerminal) {
  window().set_status("Finished");
  EXPECT_EQ(shown(), "");
}

TEST(TerminalWindowStatus, SetsTheTerminalTitleWithoutControlBytes) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  FakeEnvironment env;
  TerminalWindow window(pty.terminal, pty.terminal, env, "UTF-8");
  window.set_status("\x8F\x49\x97\xB9\x1b");  // 終了 and an ESC
  EXPECT_EQ(pty.shown(), "\x1b]0;終了\uFFFD\a");
}

// On a terminal the window edits the typed line itself and shows the
// editing; what follows a line feed stays for the next request.
TEST(TerminalWindowTyping, EditsTheLineOnATerminal) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  FakeEnvironment env;
  TerminalWindow window(pty.terminal, pty.terminal, env, "SHIFT_JIS");
  window.set_close_handler([] { throw WindowClosed{}; });
  // Before anything is typed: the terminal driver would edit what comes
  // before the window's first request.
  ASSERT_TRUE(enter_line_editing_mode(pty.terminal));
  // 統合ソ表, Backspace, x; a line with an arrow key in it; Ctrl-D.
  ASSERT_TRUE(pty.type("\x93\x9D\x8D\x87\x83\x5C\x95\x5C\x7fx\nne\x1b[Dxt\n\x04"));
  EXPECT_EQ(window.read_line(), "\x93\x9D\x8D\x87\x83\x5Cx");
  EXPECT_EQ(window.read_line(), "next");
  EXPECT_THROW(window.read_line(), WindowClosed);
  EXPECT_TRUE(window.input_ended());
  // Ctrl-C, which the terminal does not echo now.
  window.end_interrupted_line(true);
  EXPECT_EQ(pty.shown(), "\x93\x9D\x8D\x87\x83\x5C\x95\x5C\x1b[2D\x1b[Jx\r\nnext\r\n^C\r\n");
  restore_terminal_settings();
}

TEST(TerminalWindowCodePage, JapaneseLocaleGives932) {
  struct Case {
    FakeEnvironment env;
    int code_page;
  };
  const Case cases[] = {
      {{{"LC_ALL", "ja_JP.UTF-8"}}, 932},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "ja"}}, 932},
      {{{"LANG", "ja_JP.eucJP"}}, 932},
      {{{"LANG", "en_US"}}, 1252},
      {{}, 1252},
      {{{"LC_ALL", "C"}, {"LANG", "ja_JP"}}, 1252},
      {{{"LC_MESSAGES", "de_DE"}, {"LANG", "ja_JP"}}, 1252},
      // LC_ALL decides over LC_MESSAGES when both are set and differ.
      {{{"LC_ALL", "C"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, 1252},
      {{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "C"}}, 932},
  };
  for (const Case& c : cases) {
    TerminalWindow window(-1, -1, c.env, "UTF-8");
    EXPECT_EQ(window.code_page(), c.code_page)
        << c.env.get("LC_ALL").value_or("-") << " " << c.env.get("LC_MESSAGES").value_or("-") << " "
        << c.env.get("LANG").value_or("-");
  }
}

}  // namespace
}  // namespace platform
