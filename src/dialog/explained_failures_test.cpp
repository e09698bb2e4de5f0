#include "dialog/explained_failures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dialog/merge_dialog.h"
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

// A merged file whose close fails (28: a run on a local disk cannot be made
// to fail so, the fake file system can): as it is written, the file is
// incomplete; when the operator gives another name, the first name's file
// was never written.
TEST(DialogExplainer, AMergedFileThatCannotBeClosed) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    std::string words;
  };
  const Case cases[] = {
      {"as it is written",
       {"1", "1", "out", "a", "1"},
       "The merged file d:\\data\\map\\out.txt could not be written to its end (the disk may be "
       "full, or the drive gone): it is incomplete. Do not use it; make room on the disk, then run "
       "the merge again.\n"},
      {"when another name is given",
       {"1", "1", "out", "a", "0", "1", "other", "a", "1"},
       "The merged file d:\\data\\map\\out.txt was not written: it holds what it held before "
       "(nothing, if it is new).\n"},
  };
  for (const Case& c : cases) {
    ExplainedRun run;
    std::string record = "1\n10\n";
    for (int channel = 1; channel <= 64; ++channel) record += channel < 64 ? "1 " : "1\n";
    run.rt.files.add_file("d:\\data\\map\\a.txt", record);
    // The merged file of an earlier run, to be replaced.
    run.rt.files.add_file("d:\\data\\map\\out.txt", "");
    for (const std::string& answer : c.answers) run.rt.window.type(answer);
    run.rt.files.fail_next("d:\\data\\map\\out.txt", platform::FakeFileSystem::Operation::close,
                           platform::FileError::from_errno(EIO));
    EXPECT_EQ(run.rt.run([] { run_merge_dialog(); }), 1) << c.what;
    EXPECT_EQ(run.rt.message_number(), 28) << c.what;
    EXPECT_EQ(words_of(run.rt.diagnostic()), c.words) << c.what;
  }
}

// A failure the dialog has nothing to add to keeps its box as it was.
TEST(DialogExplainer, NothingForAFailureItKnowsNothingAbout) {
  ExplainedRun run;
  EXPECT_EQ(run.rt.run([] { textio::abort_with_diagnostic(textio::msg::keyword_value_error); }), 1);
  EXPECT_EQ(words_of(run.rt.diagnostic()), "");
}

}  // namespace
}  // namespace dialog
