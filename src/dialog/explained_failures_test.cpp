#include "dialog/explained_failures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/fault_signals.h"
#include "textio/test_runtime.h"

namespace dialog {
namespace {

// The words below a diagnostic's line in its box.
std::string words_of(const std::string& box) {
  const std::size_t start = box.find("\r\n\n");
  return start == std::string::npos ? "" : box.substr(start + 3);
}

struct ExplainedRun {
  ExplainedRun() {
    textio::Runtime changed = textio::runtime();
    changed.explainer = &explainer;
    textio::install_runtime(changed);
  }
  textio::TestRuntime rt;
  DialogExplainer explainer{rt.files};
};

// A processor exception and a file the exit step cannot close are told from
// the texts looked up beforehand, without the heap (English here: the test
// runs without the catalog's language).
TEST(DialogExplainer, PreparedWordsForAProcessorExceptionAndTheExitStep) {
  ExplainedRun fault;
  platform::Fault record;
  record.kind = platform::FaultKind::access_violation;
  EXPECT_EQ(fault.rt.run([&] { textio::end_run_after_fault(record); }), 1);
  EXPECT_EQ(words_of(fault.rt.diagnostic()),
            "The program stopped on an error of its own (a processor exception), not on an error "
            "in your files.\n"
            "No merged file was written.\n"
            "Run the merge again. If this happens again, keep the text of this box for whoever "
            "looks after mapmerge.\n");

  ExplainedRun closing;
  closing.rt.files.add_file("d:\\data\\map\\a.txt", "0\n");
  textio::connect_unit(7, "d:\\data\\map\\a.txt", textio::Status::text("old"));
  closing.rt.files.fail_next("d:\\data\\map\\a.txt", platform::FakeFileSystem::Operation::close,
                             platform::FileError::from_errno(EIO));
  EXPECT_EQ(closing.rt.run([] { textio::normal_stop(); }), 1);
  EXPECT_EQ(words_of(closing.rt.diagnostic()),
            "The measurement file d:\\data\\map\\a.txt could not be closed as the run ended. It "
            "was only read, and is unchanged.\n");
}

// A failure the dialog has nothing to add to keeps its box as it was.
TEST(DialogExplainer, NothingForAFailureItKnowsNothingAbout) {
  ExplainedRun run;
  EXPECT_EQ(run.rt.run([] { textio::abort_with_diagnostic(textio::msg::keyword_value_error); }), 1);
  EXPECT_EQ(words_of(run.rt.diagnostic()), "");
}

}  // namespace
}  // namespace dialog
