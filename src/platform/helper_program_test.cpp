/*
 * Checks that helper_candidates lists the helper beside the running program first, then under the
 * installed folder joined to the program's folder, with ".." kept as given.
 */
#include "platform/helper_program.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(HelperProgram, BesideTheProgramThenInItsInstalledFolder) {
  EXPECT_EQ(helper_candidates("/work/build/mapmerge", "../libexec/mapmerge", "mapmerge-plot"),
            (std::vector<std::string>{"/work/build/mapmerge-plot",
                                      "/work/build/../libexec/mapmerge/mapmerge-plot"}));
  // A program at the root still gives one slash before each name, never two.
  EXPECT_EQ(helper_candidates("/mapmerge", "../libexec/mapmerge", "h"),
            (std::vector<std::string>{"/h", "/../libexec/mapmerge/h"}));
}

}  // namespace
}  // namespace platform
