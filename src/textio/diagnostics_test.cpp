/*
 * Tests the diagnostics and the end of a run through TestRuntime: environment_flag, the composed
 * line, the box, log and traceback of show_diagnostic with its three buffer fallbacks, processor
 * exceptions, the startup division check, the end-of-run prompt and exit step, and a runtime's
 * failure handler. Each case builds a fresh TestRuntime, and rt.run gives the exit code, or no
 * value when the routine returns without ending the run. The buffer source and the check's divider
 * are process-wide hooks, so a test that changes one puts null back after its run, which restores
 * the heap and the real division.
 */
#include "textio/diagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "textio/end_of_run.h"
#include "textio/message_catalog.h"
#include "textio/runtime.h"
#include "textio/test_runtime.h"

namespace textio {
namespace {

// Only the first character is checked for a letter, so True and YES count while no and false do
// not; otherwise every character must be a digit with at least one nonzero, so 0010 counts, 00
// does not, and 1a, a leading space or a minus sign each fail.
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
  // An unset variable counts as not set, just like an empty one.
  rt.environment.unset("TIXO_DISABLE_STACK_TRACE");
  EXPECT_FALSE(environment_flag("TIXO_DISABLE_STACK_TRACE"));
}

TEST(DiagnosticLine, PrefixNumberAndFilledTemplate) {
  Connection c;
  c.unit = 7;
  c.name = "d:\\data\\map\\x.txt";
  // diagnostic_line calls compose_line twice, first with no room to get the size and then into a
  // string of that size.
  EXPECT_EQ(diagnostic_line(msg::file_not_found, &c),
            "tixo: severe (29): file not found, unit 7, file d:\\data\\map\\x.txt\r\n");
  // compose_line fills placeholders only when there is a connection; this template has none, so
  // null changes nothing.
  EXPECT_EQ(diagnostic_line(msg::array_bounds, nullptr),
            "tixo: severe (161): Program Exception - array bounds exceeded\r\n");
  // The catalog is searched for the whole code, severity included.
  EXPECT_EQ(diagnostic_line(MessageCode(0x80000000u | 29), &c),
            "tixo: error (29): Message not found\n");
  // An unknown code, like the top-bit code above, gets the fallback text, which ends in LF alone;
  // the default code has an entry of its own.
  EXPECT_EQ(message_template(severe(12345)), "Message not found\n");
  EXPECT_EQ(message_template(MessageCode()), "operation completed successfully\r\n");
}

TEST(AbortWithDiagnostic, ShowsTheBoxThenThePromptWithExitCodeOne) {
  TestRuntime rt;
  // With no saved system error, the first box is the diagnostic itself, and end_run(1) then shows
  // the prompt.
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
  // A value of 0 is not set, so add_walk adds the traceback to the severe failure.
  rt.environment.set("TIXO_DISABLE_STACK_TRACE", "0");
  EXPECT_EQ(rt.run(failing_routine), 1);
  const std::string text = rt.diagnostic();
  const std::string line = "tixo: severe (161): Program Exception - array bounds exceeded\r\n";
  const std::string header =
      "Image              PC        Routine            Line        Source             \n";
  ASSERT_TRUE(text.starts_with(line + header)) << text;
  const std::string first_row = text.substr(line.size() + header.size());
  EXPECT_TRUE(first_row.starts_with("mapmerge_textio_")) << first_row;
  // add_walk starts after the last frame named abort_with_diagnostic, so the first row is its
  // caller; the Routine column starts at offset 29, after the 19-character Image and 10-character
  // PC columns.
  EXPECT_EQ(first_row.substr(29, 17), "failing_routine  ") << first_row;
  EXPECT_NE(first_row.find("  diagnostics_test.cpp\n"), std::string::npos) << first_row;
  // add_walk keeps at most traceback_rows frames, which is 20.
  const auto rows = std::count(first_row.begin(), first_row.end(), '\n');
  EXPECT_GE(rows, 2);  // the failing routine and its callers
  EXPECT_LE(rows, 20);
}

TEST(AbortWithDiagnostic, LogFileGetsTheTextWithCrLfAndTheBoxCanBeLeftOut) {
  TestRuntime rt;
  // The log is opened append-only, so the earlier text stays.
  rt.files.add_file("/diag.log", "earlier\r\n");
  rt.environment.set("TIXO_DIAGNOSTIC_LOG_FILE", "/diag.log");
  // The value yes counts by its first letter, so deliver shows no box.
  rt.environment.set("TIXO_DISABLE_DIAGNOSTIC_DISPLAY", "yes");
  // append_to_log writes every LF as CR LF, and the line already ends in CR LF, so the log gets CR
  // CR LF.
  EXPECT_EQ(rt.run([] { abort_with_diagnostic(msg::array_bounds); }), 1);
  EXPECT_EQ(rt.files.contents("/diag.log"),
            "earlier\r\ntixo: severe (161): Program Exception - array bounds exceeded\r\r\n");
  ASSERT_EQ(rt.window.boxes().size(), 1u);  // only the end-of-run prompt
  EXPECT_TRUE(rt.window.boxes()[0].yes_no);
}

TEST(AbortWithDiagnostic, UnopenableLogIsPassedOver) {
  TestRuntime rt;
  rt.environment.set("TIXO_DIAGNOSTIC_LOG_FILE", "/no/such/folder/diag.log");
  // append_to_log returns when the log cannot be opened, and deliver still shows the box.
  EXPECT_EQ(rt.run([] { abort_with_diagnostic(msg::array_bounds); }), 1);
  EXPECT_EQ(rt.message_number(), 161);
}

// Buffer sources for the fallbacks: no 16384-byte buffer, or none at all.
std::unique_ptr<char[]> no_large_buffer(std::size_t size) {
  // show_diagnostic first asks for 16384 bytes; refusing that but granting the line's size sends
  // it to the line-only branch.
  if (size >= 16384) return nullptr;
  return std::make_unique<char[]>(size);
}
// With no buffer at all, show_diagnostic writes the number into a stack array with to_chars and
// delivers just 29.
std::unique_ptr<char[]> no_buffer(std::size_t) {
  return nullptr;
}

TEST(AbortWithDiagnostic, WithoutItsBufferTheLineAloneThenTheNumberAlone) {
  const struct {
    BufferSource source;
    const char* text;
  } cases[] = {
      {nullptr, nullptr},  // the heap: line and traceback
      {no_large_buffer, "tixo: severe (29): file not found, unit 7, file d:\\data\\map\\x.txt\r\n"},
      {no_buffer, "29"},
  };
  for (const auto& c : cases) {
    TestRuntime rt;
    rt.environment.set("TIXO_DISABLE_STACK_TRACE", "0");
    rt.files.add_file("/diag.log", "");
    rt.environment.set("TIXO_DIAGNOSTIC_LOG_FILE", "/diag.log");
    set_diagnostic_buffer_source(c.source);
    // Status old on a name the file system lacks fails with 29 for unit 7.
    EXPECT_EQ(rt.run([] { connect_unit(7, "d:\\data\\map\\x.txt", Status::text("old")); }), 1);
    // Restores the heap source for the next case and for the later tests.
    set_diagnostic_buffer_source(nullptr);
    const std::string shown = rt.window.boxes().at(0).text;
    if (c.text == nullptr) {
      // With the full buffer, the traceback header follows the line's CR LF.
      EXPECT_NE(shown.find("\r\nImage              PC"), std::string::npos) << shown;
    } else {
      EXPECT_EQ(shown, c.text);
    }
    // The log gets the same text.
    std::string logged = shown;
    // Puts a CR before each LF, as append_to_log does; the LF has moved one place on, so the next
    // search starts two places past it.
    for (std::size_t at = logged.find('\n'); at != std::string::npos;
         at = logged.find('\n', at + 2)) {
      logged.insert(at, "\r");
    }
    EXPECT_EQ(rt.files.contents("/diag.log"), logged);
  }
}

TEST(AbortWithDiagnostic, ProcessorExceptionHasItsOwnLine) {
  TestRuntime rt;
  platform::Fault fault;
  fault.kind = platform::FaultKind::stack_overflow;
  // abort_with_fault passes no connection, so the line has no unit or file.
  EXPECT_EQ(rt.run([&] { abort_with_fault(msg::stack_overflow, fault); }), 1);
  EXPECT_EQ(rt.diagnostic(), "tixo: severe (151): Program Exception - stack overflow\r\n");
  // show_diagnostic sets diagnostic_started as it begins, and no code shown here clears it.
  EXPECT_TRUE(diagnostic_begun());
}

// Shifting the quotient leaves a nonzero residue in run_startup_checks.
double flawed_divide(double x, double y) {
  // The quotient as a divider with a flawed table gives it: off in the
  // fifth significant digit.
  return x / y - 0.00006;
}

// Null restores divide, whose residue is exactly 0; a flawed divider fails with 201 unless
// TIXO_RUN_FLAWED_PENTIUM counts as set, and 0 does not count.
TEST(StartupChecks, FlawedDivisionFailsWith201UnlessAllowed) {
  const struct {
    Divider divide;
    const char* allowed;  // TIXO_RUN_FLAWED_PENTIUM, or null when unset
    int message;          // 0: the checks pass
  } cases[] = {
      {nullptr, nullptr, 0},     {flawed_divide, nullptr, 201}, {flawed_divide, "0", 201},
      {flawed_divide, "yes", 0}, {flawed_divide, "1", 0},
  };
  for (const auto& c : cases) {
    TestRuntime rt;
    if (c.allowed != nullptr) rt.environment.set("TIXO_RUN_FLAWED_PENTIUM", c.allowed);
    set_processor_check_divider(c.divide);
    // A passing check returns without ending the run, so rt.run gives no exit code.
    const std::optional<int> status = rt.run([] { run_startup_checks(); });
    // Puts the real division back for the next case.
    set_processor_check_divider(nullptr);
    EXPECT_EQ(status, c.message == 0 ? std::nullopt : std::optional<int>(1));
    EXPECT_EQ(rt.message_number(), c.message);
  }
}

TEST(EndOfRun, NormalStopPromptsWithZeroAndYesEndsTheProcessWithIt) {
  TestRuntime rt;
  // The typed y answers the prompt, and the process ends with code 0.
  rt.window.type("y");
  EXPECT_EQ(rt.run([] { normal_stop(); }), 0);
  ASSERT_EQ(rt.window.boxes().size(), 1u);
  EXPECT_EQ(rt.window.boxes()[0].text, "Program Terminated with exit code 0\nExit Window?");
  EXPECT_TRUE(rt.window.lines().empty());  // the normal stop writes nothing
}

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
    // Answering n keeps the window open, and because more input follows, one line says how to
    // close it, in the texts of the window's code page.
    rt.window.type("typed while the window waits");
    EXPECT_EQ(rt.run([] { normal_stop(); }), 0);
    EXPECT_EQ(rt.window.lines(), std::vector<std::string>{c.line}) << c.code_page;
  }
}

TEST(EndOfRun, NoLineAboutClosingWhenTheInputHasEnded) {
  TestRuntime rt;
  // With nothing typed after the n, the input has ended and no line is written.
  rt.window.type("n");
  EXPECT_EQ(rt.run([] { normal_stop(); }), 0);
  EXPECT_TRUE(rt.window.lines().empty());
}

TEST(EndOfRun, JapaneseSystemGetsTheJapaneseTexts) {
  TestRuntime rt;
  // Code page 932 selects other texts for the status and the prompt, and the bytes are compared as
  // they stand.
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
  // The exit step of normal_stop closes unit 8, and its file stays behind, empty.
  connect_unit(8, "d:\\data\\map\\kept.txt", Status::code(4));
  EXPECT_EQ(rt.run([] { normal_stop(); }), 0);
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\kept.txt"), "");
  EXPECT_FALSE(connection_for_io(console_output_unit).device == Device::file);
}

TEST(EndOfRun, FailingCloseInTheExitStepGivesItsDiagnosticAndLeavesLaterUnits) {
  TestRuntime rt;
  rt.files.add_file("d:\\data\\map\\in.txt", "");
  // in.txt exists, so status old opens it, while status unknown gives unit 8 out.txt.
  connect_unit(7, "d:\\data\\map\\in.txt", Status::text("old"));
  connect_unit(8, "d:\\data\\map\\out.txt", Status::text("unknown"));
  const platform::FileError close_error{platform::FileErrorKind::other, 5};
  // Only the next close of in.txt fails, and that close happens in the exit step.
  rt.files.fail_next("d:\\data\\map\\in.txt", platform::FakeFileSystem::Operation::close,
                     close_error);
  // The exit code is the failure's 1, not the 0 of the normal stop.
  EXPECT_EQ(rt.run([] { normal_stop(); }), 1);
  const auto& boxes = rt.window.boxes();
  ASSERT_EQ(boxes.size(), 3u);
  // The failed close saved its system error, so its box comes first, and show_diagnostic then
  // clears the error.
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

TEST(WindowClosed, BeforeTheEndOfTheRunTheStatusIsOne) {
  TestRuntime rt;
  // Unit 8 holds kept.txt until an exit step closes it.
  connect_unit(8, "d:\\data\\map\\kept.txt", Status::code(4));
  // End of input where an answer is awaited closes the window.
  EXPECT_EQ(rt.run([] { (void)window().read_line(); }), 1);
  // Closing the window shows no diagnostic and no prompt.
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
  // abort_with_diagnostic calls the handler before anything is shown, and a handler that returned
  // would reach std::abort, so throwing is how the code and unit get out.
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
  // show_diagnostic never ran, so there is no box and no end of the run.
  EXPECT_TRUE(rt.window.boxes().empty());
}

}  // namespace
}  // namespace textio
