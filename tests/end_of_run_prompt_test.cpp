// End-to-end runs about the end-of-run prompt's box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scripted_run.h"

namespace e2e {
namespace {

// The program is started by its absolute path, as a script or a desktop
// entry starts it: the prompt's caption is the program's base name.
TEST(e2eEndOfRunPrompt, CaptionIsTheProgramsNameNotThePathItWasStartedBy) {
  const std::string path = std::getenv("MAPMERGE_BINARY");
  ASSERT_TRUE(path.starts_with("/")) << path;
  ScriptedRun run;
  run.answers({"1", "1", "out", "nosuch"});
  const RunResult result = run.run();
  EXPECT_EQ(result.exit_status, 1);
  const std::string border = "+-- mapmerge --";
  EXPECT_TRUE(result.window.starts_with(border) ||
              result.window.find("\n" + border) != std::string::npos)
      << result.window;
  EXPECT_EQ(result.window.find(path), std::string::npos) << result.window;
}

}  // namespace
}  // namespace e2e
