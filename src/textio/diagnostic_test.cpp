/*
 * Tests the failure diagnostic end to end through TestRuntime: the composed line, the box and the
 * end-of-run prompt, the traceback after the line, the log and its CR LF endings, the error output
 * used when neither box nor log takes the text, the line-only fallbacks when the memory source
 * gives no full buffer, processor exceptions, and a failure sink that takes the failure instead.
 * Each case builds its own TestRuntime, and rt.run gives the run's exit code, which is 1 for every
 * failure here.
 */
#include "textio/diagnostic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/fault_signals.h"
#include "textio/end_of_run.h"
#include "textio/message_catalog.h"
#include "textio/runtime.h"
#include "textio/test_runtime.h"

namespace textio {
namespace {

TEST(DiagnosticLine, PrefixNumberAndFilledTemplate) {
  Connection c;
  c.unit = 7;
  c.name = "d:\\data\\map\\x.txt";
  // The prefix and the number 29 come first, then the template, whose %d takes unit 7 and whose %s
  // takes the connected name.
  EXPECT_EQ(diagnostic_line(msg::file_not_found, &c),
            "tixo: severe (29): file not found, unit 7, file d:\\data\\map\\x.txt\r\n");
  // With no connection the line is still whole, since nothing in this template is left unfilled.
  EXPECT_EQ(diagnostic_line(msg::array_bounds, nullptr),
            "tixo: severe (161): Program Exception - array bounds exceeded\r\n");
  // The catalog is searched for the whole code, severity included.
  EXPECT_EQ(diagnostic_line(MessageCode(0x80000000u | 29), &c),
            "tixo: error (29): Message not found\n");
  // With the top bit set, the prefix reads error and no entry matches the whole code, so the
  // fallback is used, as it is for this unknown code; the fallback ends in LF alone, where catalog
  // entries end in CR LF.
  EXPECT_EQ(message_template(severe(12345)), "Message not found\n");
  EXPECT_EQ(message_template(MessageCode()), "operation completed successfully\r\n");
}

TEST(AbortWithDiagnostic, ShowsTheBoxThenThePromptWithExitCodeOne) {
  TestRuntime rt;
  // Two boxes come before the run ends with code 1: the diagnostic first, then the yes/no
  // end-of-run prompt.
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
  // A value of 0 does not count as set, so the severe failure gets its traceback.
  rt.environment.set("TIXO_DISABLE_STACK_TRACE", "0");
  EXPECT_EQ(rt.run(failing_routine), 1);
  const std::string text = rt.diagnostic();
  const std::string line = "tixo: severe (161): Program Exception - array bounds exceeded\r\n";
  const std::string header =
      "Image              PC        Routine            Line        Source             \n";
  // The header follows the line's CR LF directly and ends in LF alone.
  ASSERT_TRUE(text.starts_with(line + header)) << text;
  const std::string first_row = text.substr(line.size() + header.size());
  EXPECT_TRUE(first_row.starts_with("mapmerge_textio_")) << first_row;
  // The Routine column starts at offset 29, after the 19-character Image column and the
  // 10-character PC column; the first row is the routine that failed.
  EXPECT_EQ(first_row.substr(29, 17), "failing_routine  ") << first_row;
  EXPECT_NE(first_row.find("  diagnostic_test.cpp\n"), std::string::npos) << first_row;
  // Each remaining LF ends one row, and there are never more than 20 rows.
  const auto rows = std::count(first_row.begin(), first_row.end(), '\n');
  EXPECT_GE(rows, 2);  // the failing routine and its callers
  EXPECT_LE(rows, 20);
}

TEST(AbortWithDiagnostic, LogFileGetsTheTextWithCrLfAndTheBoxCanBeLeftOut) {
  TestRuntime rt;
  // The log is appended to, so its earlier text stays in front.
  rt.files.add_file("/diag.log", "earlier\r\n");
  rt.environment.set("TIXO_DIAGNOSTIC_LOG_FILE", "/diag.log");
  // The value yes counts as set by its first letter, so no diagnostic box is shown.
  rt.environment.set("TIXO_DISABLE_DIAGNOSTIC_DISPLAY", "yes");
  // The line already ends in CR LF, and the log writes every LF as CR LF, so its ending is logged
  // as CR CR LF.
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
  // A log that cannot be opened does not stop the box, so message_number still reads 161 from it.
  EXPECT_EQ(rt.message_number(), 161);
}

// The diagnostic reaches someone: the box, the log, or else the window's
// error output (standard error).
TEST(AbortWithDiagnostic, WhenNeitherBoxNorLogTakesItTheErrorOutputDoes) {
  const std::string line = "tixo: severe (161): Program Exception - array bounds exceeded\r\n";
  const struct {
    const char* label;
    bool display;
    const char* log;  // null: none set
    bool written;     // to the error output
  } cases[] = {
      {"box and log", true, "/diag.log", false},
      {"box alone", true, nullptr, false},
      {"log alone", false, "/diag.log", false},
      {"no box, no log", false, nullptr, true},
      {"no box, log in a missing folder", false, "/no/such/folder/diag.log", true},
      {"no box, log that cannot be written", false, "/full.log", true},
  };
  // Each case gets a fresh runtime; only in the last three rows is there neither a box nor a log
  // that took the text.
  for (const auto& c : cases) {
    TestRuntime rt;
    rt.files.add_file("/full.log", "");
    // Every runtime has /full.log, whose next write fails for lack of space, but only the last row
    // names it.
    rt.files.fail_next("/full.log", platform::FakeFileSystem::Operation::write,
                       platform::FileError::from_errno(ENOSPC));
    if (!c.display) rt.environment.set("TIXO_DISABLE_DIAGNOSTIC_DISPLAY", "1");
    if (c.log != nullptr) rt.environment.set("TIXO_DIAGNOSTIC_LOG_FILE", c.log);
    EXPECT_EQ(rt.run([] { abort_with_diagnostic(msg::array_bounds); }), 1);
    // The error output gets either the exact line with its CR LF or nothing at all.
    EXPECT_EQ(rt.window.error_output(), c.written ? line : "") << c.label;
    // message_number reads 0 when no box was shown.
    EXPECT_EQ(rt.message_number(), c.display ? 161 : 0) << c.label;
  }
}

// Memory sources for the fallbacks: no 16384-byte buffer, or none at all.
char* no_large_buffer(std::size_t size) {
  // Refuses the full 16384-byte request but grants smaller ones, such as a buffer the size of the
  // line.
  if (size >= 16384) return nullptr;
  return new char[size];
}
// Grants nothing, so even a buffer the size of the line cannot be had.
char* no_buffer(std::size_t) {
  return nullptr;
}
void give_back(char* memory, std::size_t) {
  delete[] memory;
}

TEST(AbortWithDiagnostic, WithoutItsBufferTheLineAlone) {
  const char* const line =
      "tixo: severe (29): file not found, unit 7, file d:\\data\\map\\x.txt\r\n";
  const struct {
    MemorySource source;
    const char* text;
  } cases[] = {
      {{nullptr, nullptr}, nullptr},  // the host's pages: line and traceback
      {{no_large_buffer, give_back}, line},
      {{no_buffer, give_back}, line},  // on the stack
  };
  for (const auto& c : cases) {
    TestRuntime rt;
    rt.environment.set("TIXO_DISABLE_STACK_TRACE", "0");
    rt.files.add_file("/diag.log", "");
    rt.environment.set("TIXO_DIAGNOSTIC_LOG_FILE", "/diag.log");
    // The installed copy differs from the current runtime only in its diagnostic memory.
    Runtime changed = runtime();
    changed.diagnostic_memory = c.source;
    install_runtime(changed);
    // Status old on a name the file system does not hold fails with 29 on unit 7.
    EXPECT_EQ(rt.run([] { connect_unit(7, "d:\\data\\map\\x.txt", Status::text("old")); }), 1);
    const std::string shown = rt.window.boxes().at(0).text;
    if (c.text == nullptr) {
      // Only the default source leaves room for the traceback after the line.
      EXPECT_NE(shown.find("\r\nImage              PC"), std::string::npos) << shown;
    } else {
      // The fallbacks show exactly the line, even though the traceback is enabled.
      EXPECT_EQ(shown, c.text);
    }
    // The log gets the same text.
    std::string logged = shown;
    // Puts a CR before each LF, as the log does; an insertion moves the LF one place on, so the
    // next search starts two places past the insertion point.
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
  // A stack-overflow fault gives its own message, 151, with no unit or file in the line.
  EXPECT_EQ(rt.run([&] { end_run_after_fault(fault); }), 1);
  EXPECT_EQ(rt.diagnostic(), "tixo: severe (151): Program Exception - stack overflow\r\n");
}

// Once a failure's diagnostic has begun, a processor exception can no
// longer become a diagnostic of its own: it ends the process.
TEST(AbortWithDiagnostic, FromTheDiagnosticOnAFaultEndsTheProcess) {
  TestRuntime rt;
  EXPECT_EQ(rt.run([] { abort_with_diagnostic(msg::array_bounds); }), 1);
  // The flag is still set after the run has returned.
  EXPECT_TRUE(platform::fault_being_handled());
}

// A runtime with a failure sink of its own hands the failure over: no box,
// no end of the run.
TEST(AbortWithDiagnostic, FailureSinkTakesTheFailureInstead) {
  TestRuntime rt;
  Runtime taking = runtime();
  // The sink gets the failure's code and connection; throwing is its way out, and the throw
  // carries the unit number.
  taking.failure_sink = [](const Failure& failure) {
    const Connection* connection = failure.connection;
    throw std::pair<MessageCode, int>(failure.code, connection != nullptr ? connection->unit : 0);
  };
  install_runtime(taking);
  Connection connection;
  connection.unit = 7;
  // Called outside rt.run, so nothing here would end a run.
  try {
    abort_with_diagnostic(msg::syntax_error, &connection);
    ADD_FAILURE() << "abort_with_diagnostic returned";
  } catch (const std::pair<MessageCode, int>& taken) {
    EXPECT_EQ(taken.first, msg::syntax_error);
    EXPECT_EQ(taken.second, 7);
  }
  // The sink took the failure before any box could be shown.
  EXPECT_TRUE(rt.window.boxes().empty());
}

}  // namespace
}  // namespace textio
