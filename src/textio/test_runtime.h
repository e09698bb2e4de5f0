// For the tests of this layer and the layers above: a runtime on a fake
// window, fake files and a fixed environment, and the way to watch a run end.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/fake_file_system.h"
#include "platform/fake_window.h"
#include "textio/end_of_run.h"
#include "textio/runtime.h"
#include "textio/units.h"

namespace textio {

class TestRuntime {
 public:
  TestRuntime() {
    // Diagnostics without traceback, unless a test asks for it.
    environment.set("TIXO_DISABLE_STACK_TRACE", "1");
    files.add_folder("d:\\data\\map");
    start_run({&window, &files, &environment, "mapmerge"});
  }
  ~TestRuntime() { reset_units(); }
  TestRuntime(const TestRuntime&) = delete;
  TestRuntime& operator=(const TestRuntime&) = delete;

  // Runs the code; the exit status when the run ended in it, nullopt when
  // the code returned.
  std::optional<int> run(const std::function<void()>& code) {
    try {
      code();
      return std::nullopt;
    } catch (const platform::FakeWindow::Closed& closed) {
      return closed.status;
    }
  }

  // The text of the last box that shows a diagnostic line, or "".
  std::string diagnostic() const {
    for (auto it = window.boxes().rbegin(); it != window.boxes().rend(); ++it) {
      if (it->text.starts_with("tixo: severe")) return it->text;
    }
    return "";
  }

  // The message number of the last diagnostic, 0 when there was none.
  int message_number() const {
    const std::string text = diagnostic();
    if (text.empty()) return 0;
    return std::stoi(text.substr(text.find('(') + 1));
  }

  platform::FakeWindow window;
  platform::FakeFileSystem files;
  platform::FakeEnvironment environment;
};

}  // namespace textio
