#include "textio/diagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "textio/end_of_run.h"
#include "textio/message_catalog.h"
#include "textio/runtime.h"
#include "textio/test_runtime.h"

namespace textio {
namespace {

TEST(EnvironmentFlag, SetByLetterOrNonZeroNumber) {
  TestRuntime rt;
  const struct {
    const char* value;
    bool set;
  } cases[] = {{"t", true},      {"True", true}, {"y", true},   {"YES", true}, {"1", true},
               {"0010", true},   {"0", false},   {"00", false}, {"", false},   {"no", false},
               {"false", false}, {"1a", false},  {" 1", false}, {"-1", false}};
  for (const auto& c : cases) {
    rt.environment.set("TIXO_DISABLE_STACK_TRACE", c.value);
    EXPECT_EQ(environment_flag("TIXO_DISABLE_STACK_TRACE"), c.set) << "«" << c.value << "»";
  }
  rt.environment.unset("TIXO_DISABLE_STACK_TRACE");
  EXPECT_FALSE(environment_flag("TIXO_DISABLE_STACK_TRACE"));
}

TEST(DiagnosticLine, PrefixNumberAndFilledTemplate) {
  Connection c;
  c.unit = 7;
  c.name = "d:\\data\\map\\x.txt";
  EXPECT_EQ(diagnostic_line(msg::file_not_found, &c),
            "tixo: severe (29): file not found, unit 7, file d:\\data\\map\\x.txt\r\n");
  EXPECT_EQ(diagnostic_line(msg::array_bounds, nullptr),
            "tixo: severe (161): Program Exception - array bounds exceeded\r\n");
  // The catalog is searched for the whole code, severity included.
  EXPECT_EQ(diagnostic_line(0x80000000u | 29, &c), "tixo: error (29): Message not found\n");
  EXPECT_EQ(message_template(severe(12345)), "Message not found\n");
  EXPECT_EQ(message_template(0), "operation completed successfully\r\n");
}

TEST(AbortWithDiagnostic, ShowsTheBoxThenThePromptWithExitCodeOne) {
  TestRuntime rt;
  EXPECT_EQ(rt.run([] { abort_with_diagnostic(msg::array_bounds); }), 1);
  const auto& boxes = rt.window.boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Tixo run-time error ");
  EXPECT_EQ(boxes[0].icon, platform::BoxIcon::error);
  EXPECT_FALSE(boxes[0].yes_no);
  EXPECT_EQ(boxes[1].caption, "mapmerge");
  EXPECT_EQ(boxes[1].icon, platform::BoxIcon::warning);
  EXPECT_TRUE(boxes[1].yes_no);
  EXPECT_EQ(boxes[1].text, "Program Terminated with exit code 1\nExit Window?");
  EXPECT_EQ(rt.window.status(), "Finished");
}

// A named routine, so that the traceback has a row to show.
[[gnu::noinline]] void failing_routine() {
  abort_with_diagnostic(msg::array_bounds);
}

TEST(AbortWithDiagnostic, TracebackFollowsTheLineFromThePointOfFailure) {
  TestRuntime rt;
  rt.environment.set("TIXO_DISABLE_STACK_TRACE", "0");
  EXPECT_EQ(rt.run(failing_routine), 1);
  const std::string text = rt.diagnostic();
  const std::string line = "tixo: severe (161): Program Exception - array bounds exceeded\r\n";
  const std::string header =
      "Image              PC        Routine            Line        Source             \n";
  ASSERT_TRUE(text.starts_with(line + header)) << text;
  const std::string first_row = text.substr(line.size() + header.size());
  EXPECT_TRUE(first_row.starts_with("mapmerge_textio_")) << first_row;
  EXPECT_EQ(first_row.substr(29, 17), "failing_routine  ") << first_row;
  EXPECT_NE(first_row.find("  diagnostics_test.cpp\n"), std::string::npos) << first_row;
  const auto rows = std::count(first_row.begin(), first_row.end(), '\n');
  EXPECT_GE(rows, 2);  // the failing routine and its callers
  EXPECT_LE(rows, 20);
}

TEST(AbortWithDiagnostic, LogFileGetsTheTextWithCrLfAndTheBoxCanBeLeftOut) {
  TestRuntime rt;
  rt.files.add_file("/diag.log", "earlier\r\n");
  rt.environment.set("TIXO_DIAGNOSTIC_LOG_FILE", "/diag.log");
  rt.environment.set("TIXO_DISABLE_DIAGNOSTIC_DISPLAY", "yes");
  EXPECT_EQ(rt.run([] { abort_with_diagnostic(msg::array_bounds); }), 1);
  EXPECT_EQ(rt.files.contents("/diag.log"),
            "earlier\r\ntixo: severe (161): Program Exception - array bounds exceeded\r\r\n");
  ASSERT_EQ(rt.window.boxes().size(), 1u);  // only the end-of-run prompt
  EXPECT_TRUE(rt.window.boxes()[0].yes_no);
}

TEST(AbortWithDiagnostic, UnopenableLogIsPassedOver) {
  TestRuntime rt;
  rt.environment.set("TIXO_DIAGNOSTIC_LOG_FILE", "/no/such/folder/diag.log");
  EXPECT_EQ(rt.run([] { abort_with_diagnostic(msg::array_bounds); }), 1);
  EXPECT_EQ(rt.message_number(), 161);
}

TEST(EndOfRun, NormalStopPromptsWithZeroAndYesEndsTheProcessWithIt) {
  TestRuntime rt;
  rt.window.type("y");
  EXPECT_EQ(rt.run([] { normal_stop(); }), 0);
  ASSERT_EQ(rt.window.boxes().size(), 1u);
  EXPECT_EQ(rt.window.boxes()[0].text, "Program Terminated with exit code 0\nExit Window?");
  EXPECT_TRUE(rt.window.lines().empty());  // the normal stop writes nothing
}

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

TEST(EndOfRun, ExitStepClosesFilesAndKeepsThem) {
  TestRuntime rt;
  connect_unit(8, "d:\\data\\map\\kept.txt", Status::code(4));
  EXPECT_EQ(rt.run([] { normal_stop(); }), 0);
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\kept.txt"), "");
  EXPECT_FALSE(connection_for_io(console_output_unit).device == Device::file);
}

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

// A runtime with a failure handler hands the failure over: no box, no end of
// the run.
TEST(AbortWithDiagnostic, FailureHandlerTakesTheFailureInstead) {
  TestRuntime rt;
  Runtime taking = runtime();
  taking.failure_handler = [](MessageCode code, const Connection* connection) {
    throw std::pair<MessageCode, int>(code, connection != nullptr ? connection->unit : 0);
  };
  install_runtime(taking);
  Connection connection;
  connection.unit = 7;
  try {
    abort_with_diagnostic(msg::syntax_error, &connection);
    ADD_FAILURE() << "abort_with_diagnostic returned";
  } catch (const std::pair<MessageCode, int>& taken) {
    EXPECT_EQ(taken.first, msg::syntax_error);
    EXPECT_EQ(taken.second, 7);
  }
  EXPECT_TRUE(rt.window.boxes().empty());
}

}  // namespace
}  // namespace textio
