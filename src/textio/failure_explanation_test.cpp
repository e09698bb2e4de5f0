/*
 * Checks add_filled on fixed stack buffers, and how a FailureExplainer installed in the runtime is
 * called when a run fails. ExplainedRun pairs a TestRuntime with a NotingExplainer, which records
 * each ExplainedFailure and writes fixed words. It also points the diagnostic log at an empty
 * /diag.log, so the logged diagnostic can be compared with the box. The tests cover ordinary
 * failures, a switched-off box, a saved sharing violation, a shortage of memory, a processor
 * exception and a failing close in the exit step.
 */
#include "textio/failure_explanation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/fault_signals.h"
#include "textio/end_of_run.h"
#include "textio/test_runtime.h"
#include "textio/units.h"

namespace textio {
namespace {

// The cases cover values in order, values picked by number ("%2$s" takes the second), "%%" as one
// "%", a placeholder left as written when no value is given, and a pattern of double-byte
// characters.
TEST(AddFilled, ValuesInOrderOrByNumberWithoutTheHeap) {
  const struct {
    const char* pattern;
    std::vector<std::string_view> values;  // at most three
    const char* filled;
  } cases[] = {
      {"file %s, line %s", {"a.txt", "3"}, "file a.txt, line 3"},
      {"%2$s then %1$s", {"one", "two"}, "two then one"},
      {"100%% of %s", {"x"}, "100% of x"},
      {"no value for %s", {}, "no value for %s"},
      // The byte of "%" is never part of a double-byte character.
      {"\x83\x74\x83\x40\x83\x43\x83\x8B %s", {"d"}, "\x83\x74\x83\x40\x83\x43\x83\x8B d"},
  };
  for (const auto& c : cases) {
    // A 64-byte buffer on the stack, so the filled text never passes through the heap.
    char bytes[64];
    TextBuffer out(bytes, sizeof bytes);
    // Past the end of a case's values, v gives an empty view, so one-value cases can still pass
    // two values.
    const auto v = [&c](std::size_t i) { return i < c.values.size() ? c.values[i] : ""; };
    // A case without values passes an empty list, so its placeholder stays unfilled.
    if (c.values.empty()) {
      add_filled(out, c.pattern, {});
    } else {
      add_filled(out, c.pattern, {v(0), v(1)});
    }
    EXPECT_EQ(out.text(), c.filled) << c.pattern;
  }
}

// Says what it was asked about, and notes it.
class NotingExplainer final : public FailureExplainer {
 public:
  // Each call is recorded whole; emptying words makes the explainer add nothing, which is how a
  // case with nothing to say is made.
  void explain(const ExplainedFailure& failure, TextBuffer& out) override {
    calls.push_back(failure);
    if (!words.empty()) out.add(words);
  }
  std::string words = "What happened.\nWhat to do.\n";
  std::vector<ExplainedFailure> calls;
};

struct ExplainedRun {
  // Copies the runtime installed at this point, adds the explainer, and installs the copy again.
  ExplainedRun() {
    Runtime changed = runtime();
    changed.explainer = &explainer;
    install_runtime(changed);
    // The diagnostic log is pointed at an empty file so that the tests can read what was logged.
    rt.files.add_file("/diag.log", "");
    rt.environment.set("TIXO_DIAGNOSTIC_LOG_FILE", "/diag.log");
  }
  TestRuntime rt;
  NotingExplainer explainer;
};

TEST(ExplainedBox, WordsBelowTheLineInTheBoxOnlyThenTheTraceback) {
  // Runs once with the traceback switched off ("1") and once with it on ("0").
  for (const bool traceback : {false, true}) {
    ExplainedRun run;
    run.rt.environment.set("TIXO_DISABLE_STACK_TRACE", traceback ? "0" : "1");
    // Connecting unit 7 with status old to a file that was never added fails as file not found
    // (29), ending the run with status 1.
    EXPECT_EQ(run.rt.run([] { connect_unit(7, "d:\\data\\map\\x.txt", Status::text("old")); }), 1);
    const std::string line =
        "tixo: severe (29): file not found, unit 7, file d:\\data\\map\\x.txt\r\n";
    const std::string box = run.rt.diagnostic();
    const std::string logged = run.rt.files.contents("/diag.log").value_or("");
    // In the box, the explanation follows the numbered line after one blank line.
    ASSERT_TRUE(box.starts_with(line + "\nWhat happened.\nWhat to do.\n")) << box;
    if (traceback) {
      // The log holds the line and the traceback; the box the same around
      // the words.
      ASSERT_TRUE(logged.starts_with(line.substr(0, line.size() - 1) + "\r\nImage ")) << logged;
      // The box's traceback, everything after "\nImage", must come right after the words and a
      // blank line.
      EXPECT_TRUE(box.ends_with("\nWhat to do.\n\nImage" + box.substr(box.find("\nImage") + 6)));
    } else {
      EXPECT_EQ(box, line + "\nWhat happened.\nWhat to do.\n");
      // Without a traceback, the log holds only the line, ended with "\r\r\n", and none of the
      // words.
      EXPECT_EQ(logged,
                "tixo: severe (29): file not found, unit 7, file d:\\data\\map\\x.txt\r\r\n");
    }
    // The explainer is asked exactly once, with the failing code and unit, during the run, with
    // the heap usable.
    ASSERT_EQ(run.explainer.calls.size(), 1u);
    EXPECT_EQ(run.explainer.calls[0].code, msg::file_not_found);
    EXPECT_EQ(run.explainer.calls[0].connection->unit, 7);
    EXPECT_EQ(run.explainer.calls[0].moment, FailureMoment::running);
    EXPECT_TRUE(run.explainer.calls[0].heap_usable);
  }
}

TEST(ExplainedBox, NothingToSayOrNoBoxLeavesEverythingAsItWas) {
  ExplainedRun quiet;
  quiet.explainer.words.clear();
  // With nothing to say, the box gets neither words nor the blank line above them.
  EXPECT_EQ(quiet.rt.run([] { abort_with_diagnostic(msg::array_bounds); }), 1);
  EXPECT_EQ(quiet.rt.diagnostic(),
            "tixo: severe (161): Program Exception - array bounds exceeded\r\n");

  // The box switched off: the explainer is not even asked.
  ExplainedRun unshown;
  unshown.rt.environment.set("TIXO_DISABLE_DIAGNOSTIC_DISPLAY", "1");
  EXPECT_EQ(unshown.rt.run([] { abort_with_diagnostic(msg::array_bounds); }), 1);
  EXPECT_TRUE(unshown.explainer.calls.empty());
  // The log is still written while the box is off.
  EXPECT_EQ(unshown.rt.files.contents("/diag.log"),
            "tixo: severe (161): Program Exception - array bounds exceeded\r\r\n");
}

// The system's error is cleared once its box is shown; the explainer still
// learns what it was. A shortage of memory and a processor exception are
// explained without the heap.
TEST(ExplainedBox, ExplainerLearnsTheSavedErrorTheMomentAndWhetherTheHeapMayBeUsed) {
  ExplainedRun held;
  held.rt.files.add_file("d:\\data\\map\\x.txt", "1\n");
  held.rt.files.fail_next("d:\\data\\map\\x.txt", platform::FakeFileSystem::Operation::open,
                          platform::FileError::made_up(platform::FileErrorKind::sharing_violation));
  // The open of unit 7 fails once with a sharing violation from FileError::made_up, giving an open
  // failure whose saved error still reaches the explainer.
  EXPECT_EQ(held.rt.run([] { connect_unit(7, "d:\\data\\map\\x.txt", Status::text("old")); }), 1);
  ASSERT_EQ(held.explainer.calls.size(), 1u);
  EXPECT_EQ(held.explainer.calls[0].code, msg::open_failure);
  EXPECT_EQ(held.explainer.calls[0].saved_error, platform::FileErrorKind::sharing_violation);
  EXPECT_FALSE(held.explainer.calls[0].saved_error_has_own_text);

  ExplainedRun short_of_memory;
  // A shortage of memory is explained with heap_usable false.
  EXPECT_EQ(short_of_memory.rt.run([] { abort_with_diagnostic(msg::out_of_memory); }), 1);
  ASSERT_EQ(short_of_memory.explainer.calls.size(), 1u);
  EXPECT_FALSE(short_of_memory.explainer.calls[0].heap_usable);

  ExplainedRun fault;
  platform::Fault record;
  record.kind = platform::FaultKind::access_violation;
  // end_run_after_fault sets after_fault and asks for the diagnostic without the heap and without
  // a connection.
  EXPECT_EQ(fault.rt.run([&] { end_run_after_fault(record); }), 1);
  ASSERT_EQ(fault.explainer.calls.size(), 1u);
  EXPECT_EQ(fault.explainer.calls[0].moment, FailureMoment::processor_exception);
  EXPECT_FALSE(fault.explainer.calls[0].heap_usable);
  EXPECT_EQ(fault.explainer.calls[0].connection, nullptr);
}

// A file that cannot be closed as the run ends is a failure of the exit
// step; after a processor exception it too is explained without the heap.
TEST(ExplainedBox, FailureOfTheExitStepIsToldAsSuch) {
  // Runs the failing close once after a normal stop and once after a processor exception.
  for (const bool after_fault : {false, true}) {
    ExplainedRun run;
    run.rt.files.add_file("d:\\data\\map\\m.txt", "");
    connect_unit(8, "d:\\data\\map\\m.txt", Status::text("unknown"));
    run.rt.files.fail_next("d:\\data\\map\\m.txt", platform::FakeFileSystem::Operation::close,
                           platform::FileError::from_errno(EIO));
    if (after_fault) {
      platform::Fault record;
      record.kind = platform::FaultKind::access_violation;
      EXPECT_EQ(run.rt.run([&] { end_run_after_fault(record); }), 1);
    } else {
      EXPECT_EQ(run.rt.run([] { normal_stop(); }), 1);
    }
    // After a fault, the explainer is asked first for the fault and then for the close, so the
    // close is the last call.
    ASSERT_EQ(run.explainer.calls.size(), after_fault ? 2u : 1u);
    const ExplainedFailure& closing = run.explainer.calls.back();
    EXPECT_EQ(closing.moment, FailureMoment::exit_step);
    EXPECT_EQ(closing.connection->unit, 8);
    // After a fault, show_failure passes !after_fault, so the close is explained without the heap.
    EXPECT_EQ(closing.heap_usable, !after_fault);
  }
}

}  // namespace
}  // namespace textio
