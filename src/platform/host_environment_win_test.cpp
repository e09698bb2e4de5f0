// The process's environment on Windows, read as the system keeps it: a
// value with characters the ANSI code page lacks arrives whole, in UTF-8.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/environment.h"

namespace platform {
namespace {

// Set before main, as if the process had been started with them: the
// environment is read once, on the first look-up. 表 and ソ end in 0x5C in
// code page 932; €, é and 한 are not in it at all.
const bool variables_set =
    ::SetEnvironmentVariableW(L"MAPMERGE_DRIVE_X", L"C:\\\u8868\u30bd\\\u20ac\u00e9\uD55C") &&
    ::SetEnvironmentVariableW(L"Mapmerge_Mixed_Case", L"value") &&
    ::SetEnvironmentVariableW(L"MAPMERGE_EMPTY", L"");

TEST(HostEnvironmentWindows, ValuesArriveInUtf8WhateverTheCodePageLacks) {
  ASSERT_TRUE(variables_set);
  const HostEnvironment environment;
  EXPECT_EQ(environment.get("MAPMERGE_DRIVE_X"),
            "C:\\\xE8\xA1\xA8\xE3\x82\xBD\\\xE2\x82\xAC\xC3\xA9\xED\x95\x9C");
  EXPECT_EQ(environment.get("MAPMERGE_EMPTY"), "");
  EXPECT_EQ(environment.get("MAPMERGE_NOT_SET"), std::nullopt);
}

TEST(HostEnvironmentWindows, NamesAreFoundWhateverTheCaseOfTheirLetters) {
  const HostEnvironment environment;
  EXPECT_EQ(environment.get("MAPMERGE_MIXED_CASE"), "value");
  EXPECT_EQ(environment.get("mapmerge_mixed_case"), "value");
  EXPECT_EQ(environment.get("MAPMERGE_MIXED_CAS"), std::nullopt);
  // A drive's current folder ("=C:") is no variable a name can ask for.
  EXPECT_EQ(environment.get(""), std::nullopt);
  EXPECT_EQ(environment.get("=C:"), std::nullopt);
}

}  // namespace
}  // namespace platform
