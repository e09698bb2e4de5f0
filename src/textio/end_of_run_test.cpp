/*
 * Drives end_of_run.h through TestRuntime. Each test queues typed answers in the fake window and
 * runs a body that ends the run. It then checks the exit status returned by rt.run, the boxes and
 * lines shown, and the state of the fake files. The prompt is answered with "y" to close at once
 * or "n" to leave the window waiting. Whatever input remains after the answer decides whether the
 * how-to-close line appears, since end_run writes it only while input has not ended.
 */
#include "textio/end_of_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "textio/runtime.h"
#include "textio/test_runtime.h"
#include "textio/units.h"

namespace textio {
namespace {

// The exit code 0 sits between the two parts of the English prompt, which prompt_text builds in a
// 128-byte stack buffer.
TEST(EndOfRun, NormalStopPromptsWithZeroAndYesEndsTheProcessWithIt) {
  TestRuntime rt;
  rt.window.type("y");
  EXPECT_EQ(rt.run([] { normal_stop(); }), 0);
  ASSERT_EQ(rt.window.boxes().size(), 1u);
  EXPECT_EQ(rt.window.boxes()[0].text, "Program Terminated with exit code 0\nExit Window?");
  EXPECT_TRUE(rt.window.lines().empty());  // the normal stop writes nothing
}

// The second typed line keeps the input from ending after "n", so end_run writes the how-to-close
// line in the window's code page: 1252 gets the English text, 932 the code page 932 text.
TEST(EndOfRun, AfterNoOneLineTellsHowToCloseTheWindowInThePromptsLanguage) {
  struct Case {
    int code_page;
    std::string line;
  };
  const Case cases[] = {
      {1252, "To close this window, press Ctrl-D or Ctrl-C."},
      {932,
       "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xF0\x95\xC2\x82\xB6\x82\xE9\x82\xC9\x82"
       "\xCD Ctrl-D \x82\xDC\x82\xBD\x82\xCD Ctrl-C "
       "\x82\xF0\x89\x9F\x82\xB5\x82\xC4\x82\xAD\x82\xBE"
       "\x82\xB3\x82\xA2\x81\x42"},
  };
  for (const Case& c : cases) {
    TestRuntime rt;
    rt.window.set_code_page(c.code_page);
    rt.window.type("n");
    rt.window.type("typed while the window waits");
    EXPECT_EQ(rt.run([] { normal_stop(); }), 0);
    EXPECT_EQ(rt.window.lines(), std::vector<std::string>{c.line}) << c.code_page;
  }
}

// With "n" as the last input, input_ended() is true and end_run writes no line.
TEST(EndOfRun, NoLineAboutClosingWhenTheInputHasEnded) {
  TestRuntime rt;
  rt.window.type("n");
  EXPECT_EQ(rt.run([] { normal_stop(); }), 0);
  EXPECT_TRUE(rt.window.lines().empty());
}

// Code page 932 switches both the status and the prompt, and the exit code 1 is put between the
// prompt's two code page 932 parts.
TEST(EndOfRun, JapaneseSystemGetsTheJapaneseTexts) {
  TestRuntime rt;
  rt.window.set_code_page(932);
  EXPECT_EQ(rt.run([] { end_run(1); }), 1);
  EXPECT_EQ(rt.window.status(), "\x8FI\x97\xB9");
  EXPECT_EQ(
      rt.window.boxes()[0].text,
      "\xCC\xDF\xDB\xB8\xDE\xD7\xD1\x82\xCD\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD. "
      "\x8FI\x97\xB9\xBA\xB0\xC4\xDE = 1\nWendro \x82\xF0\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7"
      "\x82\xA9?");
}

// The file is kept: after the normal stop its contents read back as an empty string rather than as
// absent.
TEST(EndOfRun, ExitStepClosesFilesAndKeepsThem) {
  TestRuntime rt;
  connect_unit(8, "d:\\data\\map\\kept.txt", Status::code(4));
  EXPECT_EQ(rt.run([] { normal_stop(); }), 0);
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\kept.txt"), "");
  EXPECT_FALSE(connection_for_io(console_output_unit).device == Device::file);
}

// The close of unit 7 fails once, so show_close_failure sets the exit code to 1 and shows the
// system error's box and the CLOSE diagnostic before the single prompt.
TEST(EndOfRun, FailingCloseInTheExitStepGivesItsDiagnosticAndLeavesLaterUnits) {
  TestRuntime rt;
  rt.files.add_file("d:\\data\\map\\in.txt", "");
  connect_unit(7, "d:\\data\\map\\in.txt", Status::text("old"));
  connect_unit(8, "d:\\data\\map\\out.txt", Status::text("unknown"));
  const platform::FileError close_error{platform::FileErrorKind::other, 5};
  rt.files.fail_next("d:\\data\\map\\in.txt", platform::FakeFileSystem::Operation::close,
                     close_error);
  EXPECT_EQ(rt.run([] { normal_stop(); }), 1);
  const auto& boxes = rt.window.boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "tixo: " + close_error.text());
  EXPECT_EQ(boxes[1].text,
            "tixo: severe (28): CLOSE error, unit 7, file d:\\data\\map\\in.txt\r\n");
  // One prompt, with the exit code of the failure.
  EXPECT_EQ(boxes[2].text, "Program Terminated with exit code 1\nExit Window?");
  // The exit step did not start again: unit 8 still holds its file.
  EXPECT_EQ(rt.files
                .open("d:\\data\\map\\out.txt", platform::Access::read_write,
                      platform::Disposition::open_existing)
                .error.kind,
            platform::FileErrorKind::sharing_violation);
  // Closing the window afterwards does not run it either.
  EXPECT_EQ(rt.run([] { window_closed(); }), 1);
  EXPECT_EQ(rt.files
                .open("d:\\data\\map\\out.txt", platform::Access::read_write,
                      platform::Disposition::open_existing)
                .error.kind,
            platform::FileErrorKind::sharing_violation);
}

// Reading a line at end of input closes the window before any end_run. The end code is still -1,
// so window_closed ends with status 1. The exit step has not run, so end_file_use is told to run
// it, and no prompt box is shown.
TEST(WindowClosed, BeforeTheEndOfTheRunTheStatusIsOne) {
  TestRuntime rt;
  connect_unit(8, "d:\\data\\map\\kept.txt", Status::code(4));
  // End of input where an answer is awaited closes the window.
  EXPECT_EQ(rt.run([] { (void)window().read_line(); }), 1);
  EXPECT_TRUE(rt.window.boxes().empty());
  // The exit step ran: unit 8's file is free again.
  EXPECT_FALSE(rt.files
                   .open("d:\\data\\map\\kept.txt", platform::Access::read_write,
                         platform::Disposition::open_existing)
                   .error);
}

}  // namespace
}  // namespace textio
