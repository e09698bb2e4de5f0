/*
 * Checks that the fake window's boxes use up typed lines the way the terminal does, and that the
 * end of input closes through the close handler.
 */
#include "platform/fake_window.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FakeWindow, BoxesTakeTypedLinesLikeTheTerminal) {
  FakeWindow window;
  window.type("maybe");
  window.type(" YES ");
  window.type("ok");
  window.type("rest");
  // "maybe" is unclear and skipped, " YES " answers Yes, "ok" acknowledges the OK box, and "rest"
  // is left for read_line.
  EXPECT_TRUE(window.ask_yes_no("caption", BoxIcon::warning, "question"));
  window.show_ok_box("caption", BoxIcon::error, "message");
  EXPECT_EQ(window.read_line(), "rest");
  // Nothing left: the input has ended.
  EXPECT_FALSE(window.ask_yes_no("caption", BoxIcon::warning, "again"));
  window.show_ok_box("caption", BoxIcon::error, "unseen");
  ASSERT_EQ(window.boxes().size(), 4u);
  EXPECT_TRUE(window.boxes()[1].answer);   // acknowledged by "ok"
  EXPECT_FALSE(window.boxes()[3].answer);  // at end of input
  EXPECT_EQ(window.boxes()[2].text, "again");
}

// The close handler is a lambda without captures, so it reaches the window through this global.
FakeWindow* closing_window = nullptr;

TEST(FakeWindow, EndOfInputClosesThroughTheHandler) {
  FakeWindow window;
  closing_window = &window;
  window.show_line("shown");
  try {
    window.read_line();
    FAIL() << "read_line returned at end of input";
  } catch (const FakeWindow::Closed& closed) {
    EXPECT_EQ(closed.status, 1);  // no handler installed
  }
  window.set_close_handler([] { closing_window->close(0); });
  try {
    window.wait_until_closed();
    FAIL() << "wait_until_closed returned";
  } catch (const FakeWindow::Closed& closed) {
    EXPECT_EQ(closed.status, 0);
  }
  // The handler closed with 0, so the close(1) after it never ran and only two closes are logged.
  EXPECT_EQ(window.transcript(), "line: shown\nclosed: 1\nclosed: 0\n");
}

}  // namespace
}  // namespace platform
