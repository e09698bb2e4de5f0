#include "textio/startup_checks.h"

#include <gtest/gtest.h>

#include <optional>

#include "textio/runtime.h"
#include "textio/test_runtime.h"

namespace textio {
namespace {

double flawed_divide(double x, double y) {
  // The quotient as a divider with a flawed table gives it: off in the
  // fifth significant digit.
  return x / y - 0.00006;
}

TEST(StartupChecks, FlawedDivisionFailsWith201UnlessAllowed) {
  const struct {
    double (*divide)(double x, double y);
    const char* allowed;  // TIXO_RUN_FLAWED_PENTIUM, or null when unset
    int message;          // 0: the checks pass
  } cases[] = {
      {nullptr, nullptr, 0},     {flawed_divide, nullptr, 201}, {flawed_divide, "0", 201},
      {flawed_divide, "yes", 0}, {flawed_divide, "1", 0},
  };
  for (const auto& c : cases) {
    TestRuntime rt;
    if (c.allowed != nullptr) rt.environment.set("TIXO_RUN_FLAWED_PENTIUM", c.allowed);
    Runtime changed = runtime();
    changed.divide = c.divide;
    install_runtime(changed);
    const std::optional<int> status = rt.run([] { run_startup_checks(); });
    EXPECT_EQ(status, c.message == 0 ? std::nullopt : std::optional<int>(1));
    EXPECT_EQ(rt.message_number(), c.message);
  }
}

}  // namespace
}  // namespace textio
