/*
 * Checks environment_flag on letters, numbers and near misses, and on an unset variable. A leading
 * space, a sign or a trailing letter all clear the flag.
 */
#include "textio/runtime.h"

#include <gtest/gtest.h>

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
    // The guillemets in the message make an empty value, or one that starts with a space, visible
    // on failure.
    EXPECT_EQ(environment_flag("TIXO_DISABLE_STACK_TRACE"), c.set) << "«" << c.value << "»";
  }
  rt.environment.unset("TIXO_DISABLE_STACK_TRACE");
  EXPECT_FALSE(environment_flag("TIXO_DISABLE_STACK_TRACE"));
}

}  // namespace
}  // namespace textio
